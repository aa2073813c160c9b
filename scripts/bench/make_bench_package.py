#!/usr/bin/env python3
"""Writes the benchmark package: about 190 MiB of mixed plugin-like files
(incompressible binaries, LUT text, small scripts and notes), deflated or
stored the way packaging tools do, inside the extraction limits."""
import os
import random
import sys
import zipfile

MiB = 1 << 20


def lut_text(size, rnd):
    lines = []
    total = 0
    while total < size:
        line = "%.6f %.6f %.6f\n" % (rnd.random(), rnd.random(), rnd.random())
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()[:size]


def main(path):
    rnd = random.Random(7)
    total = 0
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for i in range(30):  # large binaries, stored as a packager would
            data = os.urandom(2 * MiB)
            z.writestr(zipfile.ZipInfo(f"bin/large_{i:03}.bin"), data, compress_type=zipfile.ZIP_STORED)
            total += len(data)
        for i in range(60):  # LUTs
            data = lut_text(rnd.randint(MiB // 2, 2 * MiB), rnd)
            z.writestr(f"LUT/set_{i % 6}/grade_{i:03}.cube", data)
            total += len(data)
        i = 0
        while total < 190 * MiB:  # many small files
            if i % 3 == 0:
                data = os.urandom(rnd.randint(1024, 32 * 1024))
            else:
                data = lut_text(rnd.randint(1024, 32 * 1024), rnd)
            z.writestr(f"DCTL/group_{i % 40:02}/file_{i:05}.dctl", data)
            total += len(data)
            i += 1
    print(f"{path}: {total / MiB:.1f} MiB in {len(zipfile.ZipFile(path).namelist())} entries")


if __name__ == "__main__":
    main(sys.argv[1])
