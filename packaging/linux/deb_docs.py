#!/usr/bin/env python3
"""Writes the Debian package's compressed documents into OUTDIR:

  changelog.Debian.gz  one entry per released version of CHANGELOG.md, newest first, in the format
                       dpkg-parsechangelog reads (the package revision appended to each version)
  changelog.gz         CHANGELOG.md itself, the upstream changelog
  skarnvale.6.gz       the manual page

  deb_docs.py CHANGELOG.md MANPAGE VERSION REVISION "MAINTAINER <ADDRESS>" OUTDIR

Fails when the newest released version in CHANGELOG.md is not VERSION, so that a package never
goes out with a changelog that stops before it. Compressed as dpkg and lintian expect: best
compression, no file name and no time stamp in the gzip header (the same bytes on every build).
"""
import datetime
import gzip
import os
import re
import sys
import textwrap

SECTION = re.compile(r'^## \[(?P<version>[^\]]+)\](?: - (?P<date>\d{4}-\d{2}-\d{2}))?\s*$')


def releases(text):
    """(version, date, [item, ...]) for each dated section, in file order (newest first)."""
    found = []
    current = None
    for line in text.splitlines():
        m = SECTION.match(line)
        if m:
            current = None
            if m.group('date'):
                current = (m.group('version'), m.group('date'), [])
                found.append(current)
            continue
        if current is None:
            continue
        if line.startswith('- '):
            current[2].append(line[2:].strip())
        elif line.startswith('  ') and current[2]:
            current[2][-1] += ' ' + line.strip()
    return found


def debian_changelog(entries, revision, maintainer):
    out = []
    for version, date, items in entries:
        day = datetime.datetime.strptime(date, '%Y-%m-%d').replace(tzinfo=datetime.timezone.utc)
        out.append('skarnvale (%s-%s) unstable; urgency=medium' % (version, revision))
        out.append('')
        for item in items or ['Release %s.' % version]:
            item = item.replace('`', '')
            out.extend(textwrap.wrap(item, width=78, initial_indent='  * ', subsequent_indent='    '))
        out.append('')
        out.append(' -- %s  %s' % (maintainer, day.strftime('%a, %d %b %Y %H:%M:%S +0000')))
        out.append('')
    return '\n'.join(out[:-1]) + '\n'


def write_gzip(path, data):
    with open(path, 'wb') as raw:
        with gzip.GzipFile(filename='', mode='wb', compresslevel=9, fileobj=raw, mtime=0) as f:
            f.write(data)


def main(argv):
    if len(argv) != 7:
        raise SystemExit(__doc__)
    changelog, manpage, version, revision, maintainer, outdir = argv[1:]
    with open(changelog, encoding='utf-8') as f:
        text = f.read()
    entries = releases(text)
    if not entries or entries[0][0] != version:
        newest = entries[0][0] if entries else 'none'
        raise SystemExit('%s: the newest release is %s, the project is %s; add a section for it'
                         % (changelog, newest, version))
    os.makedirs(outdir, exist_ok=True)
    write_gzip(os.path.join(outdir, 'changelog.Debian.gz'),
               debian_changelog(entries, revision, maintainer).encode('utf-8'))
    write_gzip(os.path.join(outdir, 'changelog.gz'), text.encode('utf-8'))
    with open(manpage, 'rb') as f:
        write_gzip(os.path.join(outdir, 'skarnvale.6.gz'), f.read())


if __name__ == '__main__':
    main(sys.argv)
