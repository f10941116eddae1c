#!/usr/bin/env python3
"""Copies the page's content next to it and writes content.json, the list the page fetches:
each file's resource number, type, name and size (for the progress bar).

stage_content.py OUT_DIR NUMBER TYPE PATH [NUMBER TYPE PATH ...]
"""
import json
import os
import shutil
import sys


def main(argv):
    out_dir, rest = argv[1], argv[2:]
    if len(rest) % 3:
        sys.exit("stage_content.py: blocks come in threes (number, type, path)")
    content_dir = os.path.join(out_dir, "content")
    os.makedirs(content_dir, exist_ok=True)
    blocks = []
    for i in range(0, len(rest), 3):
        number, kind, path = int(rest[i]), rest[i + 1], rest[i + 2]
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(content_dir, name))
        blocks.append({"number": number, "type": kind, "file": "content/" + name, "size": os.path.getsize(path)})
    with open(os.path.join(out_dir, "content.json"), "w") as f:
        json.dump({"blocks": blocks}, f, indent=1)


if __name__ == "__main__":
    main(sys.argv)
