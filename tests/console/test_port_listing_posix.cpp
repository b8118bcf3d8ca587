/*
 * Builds a small copy of sysfs and /dev in a temporary folder and checks the listing of serial
 * devices made from it. The device search starts at the links in sys/class/tty, follows them to
 * the driver and the USB data, and adds the udev links and the access rights found under dev. The
 * rights are judged for a DeviceUser that the test passes in, so the result doesn't hang on who
 * runs it. Folders have to be made before the links placed in them.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontends/console/port_listing.h"
#include "serial/sysfs_devices_posix.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Names in the tree have no leading slash: appended to the temporary folder, an absolute path
// would replace it.
constexpr const char* USB_PORT = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
constexpr const char* UART = "sys/devices/platform/serial8250";

// A machine as sysfs and /dev describe it: a USB adapter with its udev names, a UART that
// answers and one that does not, an Arduino that everyone may open, and a virtual console.
class SysfsTree : public ::testing::Test {
  protected:
    void SetUp() override {
        folder("sys/class/tty");
        folder("sys/bus/usb-serial/drivers/ftdi_sio");
        folder("sys/bus/usb/drivers/cdc_acm");
        folder("sys/bus/platform/drivers/serial8250");
        folder("sys/devices/virtual/tty/tty0");
        folder("dev/serial/by-id");
        folder("dev/serial/by-path");

        usb_device(USB_PORT, "0403", "6001", "FT232R USB UART", "FTDI");
        // The USB data lie two folders above this device but only one above that of ttyACM0, so
        // the listing can't rely on a fixed depth.
        tty(std::string(USB_PORT) + "/1-2:1.0/ttyUSB0", "ttyUSB0",
            "sys/bus/usb-serial/drivers/ftdi_sio");
        const std::string arduino = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
        usb_device(arduino, "2341", "0043", "Arduino Uno", "Arduino (www.arduino.cc)");
        // An ACM device's tty hangs below the USB interface itself.
        folder(arduino + "/1-3:1.0/tty/ttyACM0");
        link("sys/bus/usb/drivers/cdc_acm", arduino + "/1-3:1.0/driver");
        link(arduino + "/1-3:1.0", arduino + "/1-3:1.0/tty/ttyACM0/device");
        link(arduino + "/1-3:1.0/tty/ttyACM0", "sys/class/tty/ttyACM0");
        // Both ports hang below the same UART folder and share its driver link, which is made
        // after the loop because the loop creates that folder.
        for (const std::string name : {"ttyS0", "ttyS1"}) {
            const std::string tty_folder = std::string(UART) + "/tty/" + name;
            folder(tty_folder);
            link(UART, tty_folder + "/device");
            link(tty_folder, "sys/class/tty/" + name);
        }
        link("sys/bus/platform/drivers/serial8250", std::string(UART) + "/driver");
        // The type decides whether a UART is there: ttyS0 with 4 is listed, ttyS1 with 0 is not.
        dir.write(std::string(UART) + "/tty/ttyS0/type", "4\n");
        dir.write(std::string(UART) + "/tty/ttyS1/type", "0\n");
        // The virtual console gets no device link and doesn't appear in the expected listing.
        link("sys/devices/virtual/tty/tty0", "sys/class/tty/tty0");

        // The three modes stand for the three answers of the listing: open to the group, open to
        // everyone, and open to root alone. ttyS1 gets no node at all.
        node("dev/ttyUSB0", 0660);
        node("dev/ttyACM0", 0666);
        node("dev/ttyS0", 0600);
        link("dev/ttyUSB0", "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        link("dev/ttyUSB0", "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0");
        link("dev/ttyACM0", "dev/serial/by-id/usb-Arduino_Uno_7563-if00");
    }

    void folder(const std::string& name) { fs::create_directories(dir.path() / name); }
    // A link made relative, as sysfs and udev make theirs; target is a name in the tree.
    void link(const std::string& target, const std::string& name) {
        // The target is expressed from the folder that holds the link: dev/ttyUSB0 seen from
        // dev/serial/by-id becomes ../../ttyUSB0. So the links stay inside the tree.
        const fs::path at = dir.path() / name;
        fs::create_symlink(fs::relative(dir.path() / target, at.parent_path()), at);
    }

    void usb_device(const std::string& at, const char* vendor, const char* product,
                    const char* name, const char* maker) {
        // The values end with a line feed, as sysfs writes them, and the expected listing shows
        // them without it.
        folder(at);
        dir.write(at + "/idVendor", std::string(vendor) + "\n");
        dir.write(at + "/idProduct", std::string(product) + "\n");
        dir.write(at + "/product", std::string(name) + "\n");
        dir.write(at + "/manufacturer", std::string(maker) + "\n");
    }

    // A usb-serial port: its device folder with the driver, and the tty below it.
    void tty(const std::string& device, const std::string& name, const std::string& driver) {
        const std::string tty_folder = device + "/tty/" + name;
        // Creates the device folder along with the tty folder below it, which the driver link in
        // the next step needs.
        folder(tty_folder);
        link(driver, device + "/driver");
        link(device, tty_folder + "/device");
        link(tty_folder, "sys/class/tty/" + name);
    }

    // The device node, owned as udev leaves a serial adapter: by root and the group dialout,
    // where this test may give it that group.
    void node(const std::string& name, mode_t mode) {
        dir.write(name, "");
        const std::string path = dir / name;
        if (const struct group* dialout = getgrnam("dialout")) {
            // Giving a file to root fails for an ordinary user. That is accepted: the node then
            // keeps the group it was created with, and node_group() reads which one it is.
            [[maybe_unused]] const int ignored = chown(path.c_str(), 0, dialout->gr_gid);
        }
        // The mode is set explicitly because the one given at creation is reduced by the umask.
        chmod(path.c_str(), mode);
    }

    // The name of the group that the nodes ended up with.
    std::string node_group() const {
        // The word struct is needed, since stat is also the name of the function called below.
        struct stat info {};
        stat((dir / "dev/ttyUSB0").c_str(), &info);
        const struct group* entry = getgrgid(info.st_gid);
        // A group without an entry in the system's database is shown by its number.
        return entry != nullptr ? entry->gr_name : std::to_string(info.st_gid);
    }

    TempDir dir;
    // Declared after dir, whose path it is built from.
    DeviceRoots roots{dir / "sys", dir / "dev"};
    // A user in no group of the nodes, as on a machine where nobody has joined dialout.
    const DeviceUser outsider{65534, "nobody", {65534}};
};

TEST_F(SysfsTree, ListsEveryDeviceWithItsNamesAndWhyThisUserMayNotOpenIt) {
    ProgramSettings settings;
    settings.port_devices = {dir / "dev/ttyS0", dir / "dev/ttyS1",
                             dir / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                             "/dev/ostrel-no-such-port"};
    // The index counts from 0, so 2 marks COM3 as the port in use.
    settings.comm.port_index = 2;

    const std::string listing = port_listing(list_serial_devices_in(roots, outsider), settings);

    const std::string group = node_group();
    const std::string dev = dir / "dev";
    // The devices come sorted by name, each with its udev links below it. ttyACM0 has no remark
    // about access, as everyone may open it. For ttyUSB0 the remedy is to join its group, while
    // ttyS0 with mode 0600 gives its group no rights, so joining would not help. In the second
    // part, "missing" means that no node exists: ttyS0 is there and isn't marked, although this
    // user may not open it.
    EXPECT_EQ(listing,
              "Serial devices of this machine:\n"
              "  " +
                  dev +
                  "/ttyACM0  cdc_acm, USB 2341:0043, Arduino Uno by Arduino (www.arduino.cc)\n"
                  "      also " +
                  dev +
                  "/serial/by-id/usb-Arduino_Uno_7563-if00\n"
                  "  " +
                  dev +
                  "/ttyS0  serial8250\n"
                  "      you may not open it (permission denied): only root may open it (a udev "
                  "rule, or a group of its own, can let others in)\n"
                  "  " +
                  dev +
                  "/ttyUSB0  ftdi_sio, USB 0403:6001, FT232R USB UART by FTDI\n"
                  "      also " +
                  dev +
                  "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
                  "      also " +
                  dev +
                  "/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
                  "      you may not open it (permission denied): it belongs to the group " +
                  group + ", which you are not in: join it (sudo usermod -aG " + group +
                  " $USER) and log in again\n"
                  "\n"
                  "The ports of the settings ([Ports]; ComParam chooses one):\n"
                  "  COM1 = " +
                  dev +
                  "/ttyS0\n"
                  "  COM2 = " +
                  dev +
                  "/ttyS1 (missing)\n"
                  "  COM3 = " +
                  dev +
                  "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
                  "  <- the port the settings use\n"
                  "  COM4 = /dev/ostrel-no-such-port (missing)\n");
}

TEST_F(SysfsTree, RootAndTheNodesGroupMayOpenWhatOthersMayNot) {
    struct stat info {};
    ASSERT_EQ(stat((dir / "dev/ttyUSB0").c_str(), &info), 0);
    // The member's groups include the one that ttyUSB0 really has, whichever that is on this
    // machine.
    for (const DeviceUser& user :
         {DeviceUser{0, "root", {0}}, DeviceUser{1000, "member", {1000, info.st_gid}}}) {
        for (const SerialDevice& device : list_serial_devices_in(roots, user)) {
            // Only ttyS0 stays closed to the member, because its mode 0600 leaves out the group;
            // root may open all of them.
            const bool root_only = device.path.ends_with("ttyS0") && user.uid != 0;
            EXPECT_EQ(device.no_access.empty(), !root_only) << user.name << " " << device.path;
        }
    }
}

}  // namespace
