#!/usr/bin/env python3
"""Reads exported books back with the tools their readers use: epubcheck validates the EPUB,
python-docx reads the DOCX's headings and paragraphs, pandoc reads both as text.

Usage: export_readback_test.py <export_sample binary>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile


def main():
    sample = sys.argv[1]
    missing = [tool for tool in ("epubcheck", "pandoc", "java") if not shutil.which(tool)]
    try:
        import docx  # noqa: F401
    except ImportError:
        missing.append("python3-docx")
    if missing:
        print("missing " + ", ".join(missing) + ": scripts/install-deps.sh --tests installs them")
        return 1

    folder = tempfile.mkdtemp(prefix="penlark-export-")
    try:
        subprocess.run([sample, folder], check=True)
        lines = open(os.path.join(folder, "expected.txt"), encoding="utf-8").read().splitlines()
        title = lines[0][2:]
        expected = [(line[0], line[2:]) for line in lines[1:]]
        failures = []

        # The EPUB: valid, with nothing epubcheck warns about either.
        epub = os.path.join(folder, "sample.epub")
        check = subprocess.run(["java", "-jar", os.path.realpath(shutil.which("epubcheck")), "-q", epub], capture_output=True, text=True)
        report = check.stdout + check.stderr
        if check.returncode != 0 or re.search(r"^(ERROR|WARNING|FATAL)", report, re.M):
            failures.append("epubcheck:\n" + report)
        with zipfile.ZipFile(epub) as archive:
            first = archive.infolist()[0]
            if first.filename != "mimetype" or first.compress_type != zipfile.ZIP_STORED or first.extra:
                failures.append("mimetype is not the first, stored entry without extra field")

        # The EPUB as pandoc reads it: every title and paragraph, in order.
        text = subprocess.run(["pandoc", "-f", "epub", "-t", "plain", "--wrap=none", epub],
                              capture_output=True, text=True, check=True).stdout
        failures += in_order("pandoc epub", text, [t for _, t in expected])

        # The DOCX through python-docx: the title, then headings and paragraphs exactly.
        import docx
        document = docx.Document(os.path.join(folder, "sample.docx"))
        got = [(p.style.name, p.text) for p in document.paragraphs]
        want = [("Title", title)] + [("Heading 1" if kind == "H" else "Normal", t) for kind, t in expected]
        if got != want:
            failures.append(f"python-docx read {got}\nexpected {want}")
        if document.core_properties.title != title:
            failures.append(f"docx title {document.core_properties.title!r}")

        text = subprocess.run(["pandoc", "-f", "docx", "-t", "plain", "--wrap=none",
                               os.path.join(folder, "sample.docx")],
                              capture_output=True, text=True, check=True).stdout
        failures += in_order("pandoc docx", text, [t for _, t in expected])

        for failure in failures:
            print("FAIL", failure)
        checks = 5
        print(f"{checks - min(len(failures), checks)} passed, {min(len(failures), checks)} failed")
        return 1 if failures else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def in_order(what, text, pieces):
    """Each piece appears in the text after the one before it (pandoc escapes nothing in plain)."""
    position = 0
    for piece in pieces:
        found = text.find(piece, position)
        if found < 0:
            return [f"{what}: {piece!r} missing after position {position} in:\n{text}"]
        position = found + len(piece)
    return []


if __name__ == "__main__":
    sys.exit(main())
