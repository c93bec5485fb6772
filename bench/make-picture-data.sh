#!/usr/bin/env bash
# Writes the data of quillora_picture_bench into FOLDER: photo.jpg (4000 x 3000, baseline) and
# two placed-page bombs: eight-streams.pdf (a page whose contents are eight streams of 60 MB
# of spaces each) and ten-times.pdf (one stream of 1 GiB of spaces listed ten times).
set -euo pipefail
folder=${1:?usage: make-picture-data.sh FOLDER}
mkdir -p "$folder"
convert -size 4000x3000 plasma:fractal -seed 7 -quality 90 "$folder/photo.jpg"
python3 - "$folder" <<'PYTHON'
import sys, zlib
folder = sys.argv[1]

def pdf(objects):
    out = bytearray(b"%PDF-1.4\n")
    offsets = {}
    for number, body in objects:
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    table = len(out)
    size = max(offsets) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, table)
    return bytes(out)

def stream(entries, data):
    return b"<< " + entries + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"

def page(contents, streams):
    return pdf([(1, b"<< /Type /Catalog /Pages 2 0 R >>"),
                (2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
                (3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [" + contents + b"] >>")] + streams)

sixty = zlib.compress(b" " * (60 << 20), 9)
eight = [(4 + index, stream(b"/Filter /FlateDecode", sixty)) for index in range(8)]
open(folder + "/eight-streams.pdf", "wb").write(page(b" ".join(b"%d 0 R" % (4 + i) for i in range(8)), eight))
gib = zlib.compress(b" " * (1 << 30), 9)
open(folder + "/ten-times.pdf", "wb").write(
    page(b" ".join(b"4 0 R" for _ in range(10)), [(4, stream(b"/Filter /FlateDecode", gib))]))
PYTHON
ls -l "$folder"
