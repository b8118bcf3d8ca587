/*
 * Reads the resource script from the program's Qt resources into one static object that the
 * windows share by reference, so loading has to succeed before the first window is built.
 */
#include "program_resources.h"

#include <QFile>

namespace {

ResourceScript script;

}  // namespace

bool load_program_resources(std::string& error) {
    QFile file(":/ostrel/ostrel.rc");
    if (!file.open(QIODevice::ReadOnly)) {
        error = "the resource script is not built in";
        return false;
    }
    const QByteArray text = file.readAll();
    return read_resource_script(std::string_view(text.constData(), text.size()), script, error);
}

const ResourceScript& program_resources() {
    return script;
}

QIcon program_icon() {
    return QIcon(":/ostrel/ostrel.png");
}
