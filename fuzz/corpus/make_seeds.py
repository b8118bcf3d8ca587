#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into the folder beside this script.

Each seed is laid out as its target reads its input (see the comments in fuzz/fuzz_*.cpp):
option bytes first, then the text. Run it again after changing a layout.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SOH, STX, ETX, ENQ, EOT = b"\x01", b"\x02", b"\x03", b"\x05", b"\x04"

BCC, SERIAL, BINARY, TRACE = 0x01, 0x02, 0x04, 0x08
ROOMY_DISK = 0xC0  # in the heading and receive targets
NEARLY_FULL_DISK = 0x80
FAILING_DISK = 0x40


def bcc_of(text):
    value = 0
    for byte in text:
        value ^= byte
    return bytes([value])


def stored(body, bcc=True):
    """A text as the PC stores it: the body, the end byte and the BCC."""
    text = body + ETX
    return text + bcc_of(text) if bcc else text


def ddigits(value):
    tens = value // 10
    first = chr(ord("0") + tens) if tens < 10 else chr(ord("@") + tens - 10) if tens < 20 \
        else chr(ord("P") + tens - 20)
    return (first + str(value % 10)).encode()


def heading_body(name, count, lengths=None):
    body = name.ljust(12).encode() + b"%05d" % count
    if lengths is not None:
        body += b"%02d" % len(lengths) + b"".join(ddigits(n) for n in lengths)
    return body


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def names():
    for i, name in enumerate([b"report.dat", b"A-1", b"-A", b"AB CD", b"ABC ", b"NAME.TOOLONG",
                              b"A{B}", b"A|B", b"dir/X.pd3", b"C:\\DATA\\STOCK.DAT", b"X.Ex3",
                              b"\x80BC.TXT", b"A.B.C", b"dir/", b"DATA01.TXT  ", b"abc.pd3     "]):
        write("names", "name%02d" % i, name)


def com_param():
    for i, (max_speed, text) in enumerate([
            (0, "com1:19200,n,8,1"), (0, "COM2:9600,E,7,2"), (0, "com2 9600 e 7 2"),
            (0, "com2::9600;;e;;7;;2"), (1, "com1:38400,n,8,1"), (0, "com1:38400,n,8,1"),
            (0, "com1:7200,o,8,2"), (0, "com5:9600,n,8,1"), (0, "com1:19200,none,8,1"),
            (0, "com1:19200,n,8,1 "), (0, "coms1:19200,n,8,1"), (0, " com1:19200,n,8,1"),
            (0, "com0001:000009600,n,08,01")]):
        write("com_param", "param%02d" % i, bytes([max_speed]) + text.encode())


def profile():
    settings = (b"[Settings]\r\nComParam=com1:19200,n,8,1   ; port, baud\r\nHParity=1\r\n"
                b"Serial=1\r\nBinaryfile=0\r\nMaxspeed=0\r\n[Windows]\r\nAppPosX=100\r\n"
                b"AppPosY=100\r\nAppSizeX=300\r\nAppSizeY=200\r\n[Secrets]\r\nVerbose=1\r\n"
                b"[Ports]\r\nCOM1=/dev/ttyS0\r\n; my own comment\r\nMine=kept\r\n")
    seeds = [
        (0, b"com2:9600,e,7,2", settings),
        (5, b"-20", settings),
        (10, b" /dev/ttyUSB0 ", b"[ports]\ncom1 = /dev/ttyS9\n[Other]\nx=1"),
        (9, b"2", b""),
        (1, b"0", b"; only a comment\r\n[Settings]\r\n\r\n[Settings]\r\nSerial=0\r\n"),
        (3, b"bad\nvalue", settings),
    ]
    for i, (key, value, text) in enumerate(seeds):
        write("profile", "profile%02d" % i, bytes([key, len(value)]) + value + text)


def fld_reader():
    written = (b"* created by Ostrelkit   V1.01\r\n* notice\r\nfile\tDATA.TXT\r\n"
               b"date\t2024-01-02 10:11:12\r\nsize\t111\r\nrecords\t3\r\nfields\t10 5 20\r\n")
    seeds = [
        (0, b"10;20,30", b"FIELDS 10 20 30\r\n"),
        (0, b"10 20", b"FILE OTHER.DAT\r\nFIELDS 5\r\nFILE DATA.TXT\r\nFIELDS 8 9\r\n"),
        (1, b"", b"  * comment\r\nFILE ITEMS\r\n\tfields ,10, 20 * the rest\r\n"),
        (0, b"254", written),
        (0, b"0", b"FIELDS 10,,20\r\nFIELDS 255\r\n"),
        (1, b"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", b"FILE ITEMS\r\nFILE ITEMS\r\n"),
        (0, b"7", b"FIELD 7"),
    ]
    for i, (data_file, text, fld) in enumerate(seeds):
        write("fld_reader", "fld%02d" % i, bytes([data_file, len(text)]) + text + fld)


def csv_import():
    header, binary, code_page = 0x01, 0x02, 0x04
    seeds = [
        (header, [6, 20, 5], b"ITEM,TEXT,QTY\r\n100234,Bolts M6 x 20,00250\r\n100235,Nuts,01200\r\n"),
        (0, [10], b"\"a,b\"\r\n\"say \"\"hi\"\"\"\r\n\"\"\r\n"),
        (binary, [6, 6], b"\"a\r\nb\",\"c\nd\"\r\nx,y"),
        (header | code_page, [8], b"\xef\xbb\xbfNAME\nM\xc3\xbcller\n\xc2\xbd Zoll\n"),
        (header, [3, 3], b"a,b\r\n1,\"open\r\n"),
        (0, [254], b"x" * 254 + b"\n" + b"y" * 255 + b"\n"),
    ]
    for i, (options, lengths, text) in enumerate(seeds):
        layout = bytes([len(lengths) - 1] + [n - 1 for n in lengths])
        write("csv_import", "csv%02d" % i, bytes([options]) + layout + text)


def heading_check():
    placeholder, bcc_made_right = 0x0F, 0x80

    def chosen(fname, ext):
        return bytes([len(fname) | len(ext) << 4 | bcc_made_right]) + fname + ext

    seeds = [
        (BCC | SERIAL | ROOMY_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("DATA01.TXT", 3, [10, 5, 20]))),
        (BCC | SERIAL | TRACE | ROOMY_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("abc.pd3", 2))),
        (SERIAL | ROOMY_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("EMPTY.DAT", 0, [200, 53]), bcc=False)),
        (BCC | ROOMY_DISK, chosen(b"STOCK", b".DAT"), stored(heading_body("ITEMS", 1, [254]))),
        (BCC | ROOMY_DISK, chosen(b"PROG", b".PD3"), stored(heading_body("ITEMS", 1, [4]))),
        (BCC | TRACE | FAILING_DISK, bytes([placeholder]),
         stored(heading_body("DATA.TXT", 5, [9, 10, 99, 100, 199]))),
        # Through the site's links: to a file elsewhere, to nothing, to a folder.
        (BCC | SERIAL | ROOMY_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("LINKED.TXT", 2, [10]))),
        (BCC | SERIAL | ROOMY_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("GONE.TXT", 2, [10]))),
        (BCC | SERIAL | ROOMY_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("SHARED.TXT", 2, [10]))),
        # Room for the records only in the older file's: written over it.
        (BCC | SERIAL | NEARLY_FULL_DISK, bytes([placeholder | bcc_made_right]),
         stored(heading_body("DATA.TXT", 3, [100]))),
    ]
    for i, (options, naming, text) in enumerate(seeds):
        write("heading_check", "heading%02d" % i, bytes([options]) + naming + text)


def data_check():
    # Each text's BCC is made right again after any change the fuzzer makes to it.
    def texts(*bodies, bcc=True):
        return b"".join(b"\x00\x04" + stored(body, bcc) for body in bodies)

    seeds = [
        # DATA.TXT, fields 3, 5 and 2, three records; the second one sent again.
        (BCC | SERIAL, 0, 3,
         texts(b"00001ABCDEFGHIJ", b"00002KLMNOPQRST", b"00002KLMNOPQRST", b"00003UVW\nY\x00\x03\x05Z!")),
        # PROG.PD3 in binary mode without serial numbers, two records.
        (BINARY, 1, 2, texts(b"P" * 128, b"Q" * 128, bcc=False)),
        # big.dat, one field of 250, one record, with the trace on.
        (BCC | SERIAL | TRACE, 2, 1, texts(b"00001" + b"x" * 250)),
        # WIDE, 15 fields of 16, a text that is one byte short.
        (BCC | SERIAL | BINARY, 3, 1, b"\xff\x04" + stored(b"00001" + b"w" * 240)),
    ]
    for i, (options, heading, count, data) in enumerate(seeds):
        write("data_check", "data%02d" % i, bytes([options, heading, count - 1]) + data)


def receive():
    def burst(data, header=0, damaged_at=None):
        long_flag = 0x80 if len(data) > 255 else 0
        damage = b"" if damaged_at is None else bytes([damaged_at])
        return bytes([header | long_flag, len(data) & 0xFF]) + damage + data

    def text(start, body, bcc=True):
        return burst(start + stored(body, bcc), BCC_MADE_RIGHT)

    def session(heading, *bodies, bcc=True):
        return (burst(ENQ) + text(SOH, heading, bcc)
                + b"".join(text(STX, body, bcc) for body in bodies) + burst(EOT))

    placeholder, data_txt, prog_pd3, stock = 0x00, 0x10, 0x20, 0x30
    BCC_MADE_RIGHT = 0x08
    FAULT_IO = 0x80  # the fault byte: the failing file operation, from 1, in the low seven bits
    seeds = [
        (BCC | SERIAL | placeholder | ROOMY_DISK,
         session(heading_body("DATA.TXT", 3, [10, 5, 20]), b"00001" + b"A" * 35,
                 b"00002" + b"B" * 35, b"00003" + b"C" * 35)),
        (SERIAL | BINARY | prog_pd3 | ROOMY_DISK,
         session(heading_body("abc.pd3", 2), b"00001" + b"P" * 128, b"00002" + b"Q" * 128,
                 bcc=False)),
        (BCC | data_txt | ROOMY_DISK, session(heading_body("ITEMS", 0, [10]))),
        (BCC | SERIAL | TRACE | stock | ROOMY_DISK,
         burst(ENQ) + burst(SOH + b"DATA" + ENQ) + burst(SOH + stored(heading_body("X", 1, [3])), 0x04, 3)
         + text(SOH, heading_body("X", 1, [3])) + text(STX, b"00001ABC")
         + burst(ENQ) + burst(EOT)),
        (BCC | SERIAL | placeholder | ROOMY_DISK,
         burst(ENQ) + text(SOH, heading_body("DATA.TXT", 1, [3])) + burst(b"", 0x03)),
        (BCC | SERIAL | placeholder | ROOMY_DISK,
         burst(ENQ) + text(SOH, heading_body("DATA.TXT", 2, [3]))
         + text(STX, b"00001ABC") + burst(STX + stored(b"00002DEF"), 0x02)),
    ]
    hundreds = [b"%05d" % n + bytes([ord("a") + n]) * 100 for n in (1, 2, 3)]
    seeds += [
        # Through the site's links: to a file elsewhere, to nothing, to a folder.
        (BCC | SERIAL | placeholder | ROOMY_DISK,
         session(heading_body("LINKED.TXT", 2, [10]), b"00001" + b"L" * 10, b"00002" + b"M" * 10)),
        (BCC | SERIAL | placeholder | ROOMY_DISK, session(heading_body("GONE.TXT", 1, [10]))),
        (BCC | SERIAL | placeholder | ROOMY_DISK, session(heading_body("SHARED.TXT", 1, [10]))),
        # Room for the records only in the older file's: written over it.
        (BCC | SERIAL | data_txt | NEARLY_FULL_DISK,
         session(heading_body("DATA.TXT", 3, [100]), *hundreds)),
    ]
    faults = [0] * len(seeds)
    # The first session again, its disk failing at its second file (the description), while the
    # description is written and at the description's and the file's renames once every record
    # is acknowledged; the linked one and the one written over at their ends.
    seeds += [seeds[0]] * 4 + [seeds[6], seeds[9]]
    faults += [2, FAULT_IO | 21, 34, 36, FAULT_IO | 30, 33]
    for i, ((options, data), fault) in enumerate(zip(seeds, faults)):
        write("receive", "session%02d" % i, bytes([options, fault]) + data)


if __name__ == "__main__":
    names()
    com_param()
    profile()
    fld_reader()
    csv_import()
    heading_check()
    data_check()
    receive()
