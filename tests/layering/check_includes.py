#!/usr/bin/env python3
"""The layering test: every quoted include in the source tree against the library table of
docs/ARCHITECTURE.md.

Each table row names its libraries, the folders they own, the libraries they may use and where
they call Win32 and Direct3D. A file belongs to the row with the longest folder that holds it; an
include is allowed when it stays in its row or reaches a row that the file's row may use, directly
or through the rows those may use. A library's tests (its folder's tests/) may also use the test
helpers the note lists. Only rows whose Win32 cell names Win32 may include the Win32 declarations.

  check_includes.py ROOT              checks the tree; prints each include the table does not allow
  check_includes.py ROOT --self-test  checks that the known bad edges are refused and good ones kept
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cpp', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
NAME = re.compile(r'`([^`]+)`')
WIN32_HEADERS = {'platform/win32.h', 'windows.h', 'mmsystem.h', 'commctrl.h'}


class Row:
    def __init__(self, cells):
        self.libraries = NAME.findall(cells[0])
        self.folders = [f.rstrip('/') + '/' for f in NAME.findall(cells[1])]
        self.uses = NAME.findall(cells[3])
        self.everything = 'everything' in cells[3]
        self.win32 = 'Win32' in cells[4]
        self.name = self.libraries[0] if self.libraries else cells[0]


def read_table(note_text):
    """The rows of the table under '## Libraries' and the test helpers named below it."""
    section = note_text.split('\n## Libraries', 1)[1]
    rows = []
    for line in section.splitlines():
        if not line.startswith('|'):
            if rows:
                break
            continue
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if cells[0] == 'library' or set(cells[0]) <= set('-: '):
            continue
        if len(cells) != 5:
            raise SystemExit('table row without five cells: ' + line)
        rows.append(Row(cells))
    start = section.find('\nTest helpers')
    if start < 0:
        raise SystemExit('the note names no "Test helpers" paragraph under its table')
    paragraph = section[start + 1:].split('\n\n', 1)[0]
    return rows, NAME.findall(paragraph)


class Layers:
    def __init__(self, rows, helpers):
        self.rows = rows
        self.by_library = {}
        for row in rows:
            for library in row.libraries:
                self.by_library[library] = row
        for row in rows:
            for used in row.uses:
                if used not in self.by_library:
                    raise SystemExit('%s may use %s, which has no row' % (row.name, used))
        self.helpers = set()
        for helper in helpers:
            if helper not in self.by_library:
                raise SystemExit('test helper %s has no row' % helper)
            self.helpers.add(self.by_library[helper])
        self.reach = {id(row): self._closure([row]) for row in rows}

    def _closure(self, start):
        seen, todo = set(), list(start)
        while todo:
            row = todo.pop()
            if id(row) in seen:
                continue
            seen.add(id(row))
            todo.extend(self.by_library[u] for u in row.uses)
        return seen

    def row_of(self, path):
        best = None
        for row in self.rows:
            for folder in row.folders:
                if path.startswith(folder) and (best is None or len(folder) > len(best[1])):
                    best = (row, folder)
        return best

    def allowed(self, source, target):
        """None when source may include target, else the reason it may not."""
        found = self.row_of(source)
        if found is None:
            return '%s belongs to no row of the table' % source
        row, folder = found
        if target in WIN32_HEADERS:
            return None if row.win32 else '%s (%s) may not call Win32' % (source, row.name)
        wanted = self.row_of(target)
        if wanted is None:
            return None  # a system or third-party header found through an include path
        target_row = wanted[0]
        if row.everything or target_row is row:
            return None
        reach = set(self.reach[id(row)])
        if source[len(folder):].startswith('tests/') or '/tests/' in source[len(folder):]:
            reach |= self._closure(list(self.helpers))
        if id(target_row) in reach:
            return None
        return '%s (%s) may not use %s (%s)' % (source, row.name, target, target_row.name)


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top.startswith('.') or top == 'build' or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, f), root).replace(os.sep, '/')


def resolve(root, source, kind, name):
    """The include as a path from the root when it names a file of the tree."""
    if kind == '<':
        return name.lower() if name.lower() in WIN32_HEADERS else None
    if name in WIN32_HEADERS:
        return name
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name)).replace(os.sep, '/')
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    if os.path.isfile(os.path.join(root, name)):
        return name
    return None


def check_tree(root, layers):
    faults = []
    for source in source_files(root):
        if layers.row_of(source) is None:
            faults.append('%s belongs to no row of the table' % source)
            continue
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for kind, name in INCLUDE.findall(text):
            target = resolve(root, source, kind, name)
            if target is None:
                continue
            reason = layers.allowed(source, target)
            if reason:
                faults.append(reason)
    return faults


# Edges the structure once had or could easily grow again, each refused by the table; and edges
# it relies on, each allowed.
REFUSED = [
    ('model/logic/emd_place.cpp', 'scene/scene.h'),
    ('model/logic/emd_model.h', 'gfx/texture_ref.h'),
    ('model/logic/esa_anim.cpp', 'model/emd_mesh.h'),
    ('model/logic/emd_parse.cpp', 'gfx/vertex_buffer_pool.h'),
    ('gfx/vertex_buffer_pool.cpp', 'scene/scene.h'),
    ('gfx/texture_table.h', 'model/emd_mesh.h'),
    ('gfx/overlay.cpp', 'host/run_log.h'),
    ('gfx/overlay.cpp', 'host/command_line.h'),
    ('scene/scene_render.cpp', 'host/run_log.h'),
    ('scene/lighting_textures.cpp', 'platform/win32.h'),
    ('scene/logic/close_up.cpp', 'scene/scene.h'),
    ('scene/logic/close_up.cpp', 'model/emd_mesh.h'),
    ('geometry/geometry.cpp', 'model/emd_mesh.h'),
    ('settings/defaults_text.cpp', 'host/user_message.h'),
    ('host/command_line.cpp', 'host/windows/saver_framework.h'),
    ('host/linux/main.cpp', 'host/windows/saver_framework.h'),
    ('model/logic/emd_parse.cpp', 'tools/assetlib/asset_writers.h'),
    ('platform/d3dx/buffer.cpp', 'geometry/geometry.h'),
    ('tools/assetlib/emd_writer.cpp', 'model/emd_mesh.h'),
    ('formats/orcs_file.cpp', 'scene/logic/army_roster.h'),
    ('formats/emd_format.h', 'platform/d3d8.h'),
]
ALLOWED = [
    ('model/logic/emd_place.cpp', 'geometry/geometry.h'),
    ('model/emd_mesh.h', 'model/logic/emd_model.h'),
    ('gfx/vertex_buffer_pool.cpp', 'geometry/geometry.h'),
    ('model/emd_mesh.h', 'gfx/texture_ref.h'),
    ('scene/scene_render.cpp', 'gfx/vertex_buffer_pool.h'),
    ('scene/scene.h', 'scene/logic/army.h'),
    ('model/logic/tests/model_fixtures.h', 'tools/assetlib/asset_writers.h'),
    ('model/tests/model_fakes.h', 'model/logic/tests/model_fixtures.h'),
    ('host/windows/saver_framework.cpp', 'platform/win32.h'),
    ('host/linux/main.cpp', 'scene/scene.h'),
    ('host/linux/main.cpp', 'host/command_line.h'),
    ('model/logic/emd_parse.cpp', 'formats/emd_format.h'),
    ('tools/assetdump/dump_formats.cpp', 'model/logic/esa_clip.h'),
    ('tools/assetlib/emd_writer.cpp', 'formats/emd_format.h'),
    ('tools/assetdump/dump_formats.cpp', 'formats/esa_format.h'),
]


def self_test(layers):
    faults = []
    for source, target in REFUSED:
        if layers.allowed(source, target) is None:
            faults.append('allowed, should be refused: %s -> %s' % (source, target))
    for source, target in ALLOWED:
        reason = layers.allowed(source, target)
        if reason:
            faults.append('refused, should be allowed: ' + reason)
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    with open(os.path.join(root, 'docs', 'ARCHITECTURE.md'), encoding='utf-8') as f:
        layers = Layers(*read_table(f.read()))
    faults = self_test(layers) if '--self-test' in argv[2:] else check_tree(root, layers)
    for fault in faults:
        print(fault)
    print('%d include(s) the table does not allow' % len(faults) if faults else 'layering: all includes allowed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
