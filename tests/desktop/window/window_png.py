"""Reading window screenshots without third-party packages: an 8-bit,
non-interlaced PNG (grey, RGB, palette, grey+alpha or RGBA) decoded with zlib,
and the few pixel measures the window tests check."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    pass


class Image:
    """RGBA pixels, rows top to bottom as in the file."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # list of bytes, 4 per pixel

    def pixel(self, x, y):
        """The pixel at image coordinates (y down)."""
        row = self.rows[y]
        return tuple(row[x * 4:x * 4 + 4])

    def design_pixel(self, x, y):
        """The pixel at design coordinates (y up, as the scripts' taps)."""
        return self.pixel(x, self.height - 1 - y)

    def region(self, left, bottom, width, height):
        """The RGB values of a rectangle given in design coordinates (y up)."""
        out = []
        for y in range(bottom, bottom + height):
            row = self.rows[self.height - 1 - y]
            for x in range(left, left + width):
                out.append(tuple(row[x * 4:x * 4 + 3]))
        return out


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, width, height, bpp):
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        if at + 1 + stride > len(data):
            raise PngError("image data ends early")
        kind = data[at]
        line = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                up_left = previous[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, previous[i], up_left)) & 0xFF
        elif kind != 0:
            raise PngError(f"unknown row filter {kind}")
        rows.append(line)
        previous = line
    return rows


def _to_rgba(line, colour, palette, transparency):
    if colour == 6:
        return bytes(line)
    out = bytearray()
    if colour == 2:
        for i in range(0, len(line), 3):
            out += line[i:i + 3] + b"\xff"
    elif colour == 0:
        for v in line:
            out += bytes((v, v, v, 255))
    elif colour == 4:
        for i in range(0, len(line), 2):
            out += bytes((line[i], line[i], line[i], line[i + 1]))
    else:
        for index in line:
            if index * 3 + 3 > len(palette):
                raise PngError(f"palette index {index} out of range")
            alpha = transparency[index] if index < len(transparency) else 255
            out += palette[index * 3:index * 3 + 3] + bytes((alpha,))
    return bytes(out)


def read(path):
    """Decodes the PNG at path; raises PngError when it is not one we can read."""
    with open(path, "rb") as f:
        blob = f.read()
    if not blob.startswith(SIGNATURE):
        raise PngError(f"{path}: not a PNG")
    at = len(SIGNATURE)
    header = None
    palette = b""
    transparency = b""
    idat = bytearray()
    ended = False
    while at + 8 <= len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        crc = blob[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise PngError(f"{path}: chunk {kind!r} cut short")
        if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            raise PngError(f"{path}: bad checksum in chunk {kind!r}")
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
            break
    if header is None or not ended:
        raise PngError(f"{path}: missing IHDR or IEND")
    width, height, depth, colour, compression, filtering, interlace = header
    if depth != 8 or colour not in CHANNELS or compression or filtering or interlace:
        raise PngError(f"{path}: unsupported PNG (depth {depth}, colour {colour}, interlace {interlace})")
    try:
        data = zlib.decompress(bytes(idat))
    except zlib.error as e:
        raise PngError(f"{path}: image data does not inflate: {e}") from e
    rows = _unfilter(data, width, height, CHANNELS[colour])
    return Image(width, height, [_to_rgba(r, colour, palette, transparency) for r in rows])


def distinct_colours(pixels, step=1):
    """How many different colours a list of RGB tuples holds (sampled every step)."""
    return len(set(pixels[::step]))


def mean(pixels):
    n = max(len(pixels), 1)
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


def count(pixels, test):
    return sum(1 for p in pixels if test(p))
