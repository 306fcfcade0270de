"""What Quillet's application icon must hold, checked the same way in res/quillet.ico and in the
icon group embedded in quillet.exe.

An image is (width, height, bit count, data) as its directory entry states it, with 0 read as
256. The icon has nine images in this order: 16, 24, 32, 48, 64, 96, 128 and 192 pixels as
32-bit DIBs (BITMAPINFOHEADER with doubled height, BGRA rows, then the 1-bit AND mask with rows
padded to 32 bits) and 256 pixels as an RGBA PNG.
"""

import struct
import zlib

EXPECTED = [(16, "dib"), (24, "dib"), (32, "dib"), (48, "dib"), (64, "dib"), (96, "dib"),
            (128, "dib"), (192, "dib"), (256, "png")]

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_ico(blob):
    """The images of an .ico file, in directory order."""
    reserved, kind, count = struct.unpack_from("<HHH", blob, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file (reserved %d, type %d)" % (reserved, kind))
    images = []
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", blob, 6 + 16 * i)
        if offset + size > len(blob):
            raise ValueError("image %d runs past the end of the file" % (i + 1))
        images.append((w or 256, h or 256, bpp, blob[offset:offset + size]))
    return images


def describe(images):
    return ", ".join("%d %s" % (w, "PNG" if data[:8] == PNG_SIGNATURE else "(%d-bit)" % bpp)
                     for w, _, bpp, data in images)


def _dib_problems(size, data):
    problems = []
    if data[:8] == PNG_SIGNATURE:
        return ["is a PNG, not a DIB"]
    if len(data) < 40:
        return ["is %d bytes, too short for a BITMAPINFOHEADER" % len(data)]
    (hsize, width, height, planes, bpp, compression,
     _, _, _, _, _) = struct.unpack_from("<IiiHHIIiiII", data, 0)
    if hsize != 40:
        problems.append("header size %d, not 40 (BITMAPINFOHEADER)" % hsize)
    if (width, height) != (size, 2 * size):
        problems.append("header is %dx%d, not %dx%d (height doubled for the mask)"
                        % (width, height, size, 2 * size))
    if planes != 1 or bpp != 32 or compression != 0:
        problems.append("planes %d, %d bpp, compression %d; want 1, 32, 0 (BI_RGB)"
                        % (planes, bpp, compression))
    if problems:
        return problems
    stride = (size + 31) // 32 * 4
    want = 40 + size * size * 4 + stride * size
    if len(data) != want:
        return ["is %d bytes, not %d (header, BGRA pixels and the AND mask)" % (len(data), want)]
    pixels = data[40:40 + size * size * 4]
    mask = data[40 + size * size * 4:]
    alphas = pixels[3::4]
    if all(a == 255 for a in alphas) or all(a == 0 for a in alphas):
        problems.append("has no alpha channel in use")
    wrong = 0
    for y in range(size):
        for x in range(size):
            masked = bool(mask[y * stride + x // 8] & (0x80 >> (x % 8)))
            if masked != (alphas[y * size + x] == 0):
                wrong += 1
    if wrong:
        problems.append("AND mask disagrees with the alpha channel at %d pixels "
                        "(want set exactly where alpha is 0)" % wrong)
    return problems


def _png_problems(size, data):
    if data[:8] != PNG_SIGNATURE:
        return ["is not a PNG"]
    pos, chunks, idat = 8, [], b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack_from(">I", data, pos + 8 + length)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return ["chunk %r has a bad CRC" % kind]
        chunks.append((kind, body))
        if kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        return ["does not run IHDR ... IEND"]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (width, height, depth, colour, interlace) != (size, size, 8, 6, 0):
        return ["is %dx%d, depth %d, colour type %d, interlace %d; want %dx%d 8-bit RGBA"
                % (width, height, depth, colour, interlace, size, size)]
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        return ["image data does not inflate: %s" % e]
    if len(raw) != size * (1 + 4 * size):
        return ["image data inflates to %d bytes, not %d" % (len(raw), size * (1 + 4 * size))]
    return []


def problems(images):
    """Everything wrong with images, as sentences; empty when the icon is as it must be."""
    found = []
    got = [w for w, _, _, _ in images]
    want = [s for s, _ in EXPECTED]
    if got != want:
        return ["images are %s pixels; want %s in that order"
                % (", ".join(map(str, got)), ", ".join(map(str, want)))]
    for (w, h, bpp, data), (size, kind) in zip(images, EXPECTED):
        name = "%d px image" % size
        if h != w:
            found.append("%s: entry says %dx%d" % (name, w, h))
        if bpp != 32:
            found.append("%s: entry says %d bpp, not 32" % (name, bpp))
        check = _dib_problems if kind == "dib" else _png_problems
        found += ["%s %s" % (name, p) for p in check(size, data)]
    return found
