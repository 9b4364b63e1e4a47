#!/usr/bin/env python3
"""Write the seed corpus of every fuzz target under fuzz/corpus/<target>/.

Each seed is a small, valid (or nearly valid) example of what the target's
parser reads, so a fuzzer starts from inputs that reach deep into it. All
of them are made here: the PNG, JPEG and WAV bytes are built by hand below,
the texts are written for this purpose. Running it again gives
byte-identical files.

Usage:  python3 tools/make_fuzz_seeds.py [--out fuzz/corpus]
Only the Python 3 standard library is used.
"""

import argparse
import base64
import os
import struct
import zlib


# ---------------------------------------------------------------- images

def png(width, height, pixel):
    """An 8-bit RGBA PNG of one colour, compressed by zlib."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(pixel) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def jpeg_grey_8x8():
    """A baseline JPEG of one flat 8 x 8 grey block: DC difference 0, then end of block."""
    def segment(marker, data):
        return bytes([0xFF, marker]) + struct.pack(">H", len(data) + 2) + data
    quant = segment(0xDB, b"\x00" + bytes([1] * 64))
    frame = segment(0xC0, b"\x08" + struct.pack(">HH", 8, 8) + b"\x01" + b"\x01\x11\x00")
    # The usual luminance tables: code lengths per bit count, then the symbols.
    dc_counts = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
    dc_symbols = list(range(12))
    ac_counts = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
    ac_symbols = [
        0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
        0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
        0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
        0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
        0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
        0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
        0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
        0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
        0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
        0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
        0xF9, 0xFA,
    ]
    tables = segment(0xC4, b"\x00" + bytes(dc_counts) + bytes(dc_symbols)
                     + b"\x10" + bytes(ac_counts) + bytes(ac_symbols))
    scan = segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    # DC category 0 is "00", end of block is "1010"; padded with ones.
    return b"\xFF\xD8" + quant + frame + tables + scan + b"\x2B" + b"\xFF\xD9"


# ---------------------------------------------------------------- sounds

def wav(channels, bits, samples):
    """A PCM WAV at 22050 Hz of the given sample values."""
    width = bits // 8
    if bits == 8:
        data = bytes((s + 128) & 0xFF for s in samples for _ in range(channels))
    else:
        data = b"".join(struct.pack("<h", s) for s in samples for _ in range(channels))
    rate = 22050
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * width, channels * width, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


# ---------------------------------------------------------------- the corpus

def seeds():
    red, blue = (220, 30, 30, 255), (30, 60, 220, 128)
    faces = [png(2, 2, (40 * i, 200 - 30 * i, 90, 255)) for i in range(6)]
    ramp = [int(8000 * ((i % 20) - 10) / 10) for i in range(64)]
    return {
        "text": [
            b"42", b" -2147483648 ", b"2147483648", b"+0007\n", b"- 1",
            "ısık İSTANBUL don't 3rd ǅemal".encode(), "Ünïcödé ΑΒΓ δέλτα абв ЖЁ".encode(),
            b"tr_TR.UTF-8", b"sr@latin", b"a,,b,", b"a--b----c",
            b"\xf0\x9f\x8e\xb2 broken \xc3\x28 \xe2\x82 \xed\xa0\x80 \xc0\xaf",
            struct.pack("<f", 0.1) + b"1.5", struct.pack("<d", 52.5),
        ],
        "base64": [b"TWFu", b"TWE=", b"TQ==", b"", b"TW Fu\r\nTWE=\t", b"@@@@", b"TQ=a", b"TQ===",
                   base64.b64encode(faces[0])],
        "html_colour": [b"#FF8000", b"#f80", b"#F808", b"#11223344", b"grey", b"DarkBlue", b"#GG0000",
                        b" red", b"#", b"#1234567"],
        "xml": [
            '<?xml version="1.0" encoding="utf-8"?>\n<language name="Sample">\n'
            '  <text key="@roll">Roll the dice</text>\n  <text key="@sum">Sum: <b>{0}</b></text>\n'
            '</language>\n'.encode(),
            '\ufeff<deck title="Lanterns"><!-- made for the fuzzer -->'
            '<card><title>Brass &amp; Glass</title><body>Two &lt;lights&gt;<![CDATA[<kept as text>]]>'
            '</body></card><?note keep?><card/></deck>'.encode(),
            b"<a><b>unclosed</a>", b"<a/><b/>", b"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;&#x41;&#66;</a>",
        ],
        "language_file": [
            '<?xml version="1.0" encoding="utf-8"?>\n<aaDil>\n  <languages langs="english,turkish,,x y"/>\n'
            '  <english>\n    <help><string name="@help.title">How to <b>play</b></string></help>\n'
            '    <string name="@sum">Sum</string>\n    <string name="@sum">Total</string>\n    <string>nameless</string>\n'
            '  </english>\n  <turkish><string name="@sum">Toplam</string></turkish>\n</aaDil>\n'.encode(),
            '<deck>\n  <cards>\n    <string playingcard="hearts_ace" name="ace of hearts"/>\n'
            '    <string playingcard="joker_red" name="red joker"/>\n  </cards>\n'
            '  <english><string name="ace of hearts">A fresh start.</string></english>\n'
            '  <german><string name="lantern">Laterne: Ein ruhiges Licht.</string></german>\n</deck>\n'.encode(),
            b"<aaDil><languages/><turkish/></aaDil>", b"<english><string name=''/></english>", b"not xml <",
        ],
        "sets": [
            b"d6<<6<Fire<+2<FF0000FF<00FF00FF<,d20<3<20<<<00000000<00FF00FF<,",
            "d_7<<7<Ölçü<-1<00000000<12345678<,broken<record<,".encode(),
            b"Fight,Heal,,Last", b"Fight,Heal,", b",", b"",
        ],
        "spells": [
            b'"Spark--1st ring--Embers--Cast: one breath--Reach: touch--Needs: a word--A small spark.'
            b'\\n\\nIt burns a little.--Lasts: a moment--Learners: lamp keepers",\n'
            b'"Mist Step--2nd ring--Fog--Cast: two breaths--Reach: 10 paces--Needs: a drop of water--'
            b'You fade\\r\\nand return.--Lasts: a breath--Learners: ferrymen"',
            b'"short--record",', b'",",",', b"",
        ],
        "options": [
            b"--size\x001280x720\x00--headless\x00--frames=10",
            b"--pre\x00/tmp/x.db\x00--seed\x00123\x00--script=run.txt",
            b"--fairness\x00d20\x00--throws\x00100", b"--\x00oops", b"--version", b"-h",
            b"--size=99999x1", b"--frames\x00-1\x00--fullscreen\x00--dump\x00out.json",
        ],
        "script": [
            b"# a session\nsize 720 1280\nframes 3\nmouse 10 20\npress\nrelease right\n"
            b"key tap space\ntouch down 1 5 5\ntouch move 1 6 6\ntouch up 1 6 6\nwheel -1.5\n"
            b"type h\xc3\xa9llo # not a comment\nclick createdice d6\nwait-rest 30\n"
            b"screenshot shot.png\ndump out.json\n",
            b"frames x\n", b"key sideways space\n", b"size 0 0\n", b"\n\n  # only comments\n",
        ],
        "image": [png(4, 3, red), png(1, 1, blue), faces[5], jpeg_grey_8x8()],
        "sound": [wav(1, 16, ramp), wav(2, 8, ramp[:20])],
        "theme": [
            b",".join(base64.b64encode(f) for f in faces),
            b",".join(base64.b64encode(f) for f in faces[:5] + [jpeg_grey_8x8()]),
            b",".join(base64.b64encode(f) for f in faces[:3]),
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="fuzz/corpus")
    out = parser.parse_args().out
    for target, items in seeds().items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        for i, data in enumerate(items, start=1):
            with open(os.path.join(folder, "seed-%02d" % i), "wb") as f:
                f.write(data)
        print("%s: %d seeds" % (folder, len(items)))


if __name__ == "__main__":
    main()
