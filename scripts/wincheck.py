#!/usr/bin/env python3
"""Compiles the library's sources for 64-bit Windows with MinGW-w64, syntax only.

    scripts/wincheck.py BUILD_DIR

BUILD_DIR is a configured build of this tree (its compile_commands.json names the sources and
their flags). Every source of the library, the stand-ins and the facade is checked, except those
that need Qt or a POSIX header (Qt is not there for MinGW; the POSIX files have Win32 siblings),
plus the Win32-only sources that the Linux build leaves out (*Win32.cpp). SQLite's header is
portable C and is taken from the host. Exits non-zero when any source has a compiler error.
"""

import json
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

MINGW = "x86_64-w64-mingw32-g++-posix"
# Headers that only POSIX systems have; a source that reaches one has a Win32 sibling or is
# Linux-only by design (the pseudo-terminal side of the serial stand-in, for instance).
POSIX_HEADERS = ("termios.h", "unistd.h", "fcntl.h", "poll.h", "pty.h", "dlfcn.h", "pthread.h")
POSIX_FOLDERS = ("sys/", "arpa/", "netinet/")
LIBRARY_FOLDERS = ("DB", "MotionFunction", "source", "platform")


def flags_of(command):
    """The include folders and definitions of one compile command, Qt's left out."""
    args = shlex.split(command)
    kept = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in ("-I", "-isystem", "-D"):
            value = args[i + 1]
            i += 2
            arg = arg + value
        else:
            i += 1
        if arg.startswith("-D") and "QT_" not in arg:
            kept.append(arg)
        elif arg.startswith(("-I", "-isystem")):
            folder = arg[2:] if arg.startswith("-I") else arg[len("-isystem"):]
            if "qt5" in folder.lower() or folder.startswith("/usr/include"):
                continue
            kept.append("-I" + folder)
    return kept


def missing_headers(source, flags, shim):
    """The headers that MinGW does not have for this source, as the Windows compiler reads it
    (so a POSIX include under #ifndef _WIN32 does not count)."""
    command = [MINGW, "-std=c++17", "-M", "-MG", *flags, "-I" + shim, source]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    deps = result.stdout.replace("\\\n", " ").split()[1:]
    # -MG lists a header it cannot find by its bare include name.
    return [d for d in deps if not os.path.isabs(d) and not os.path.exists(d)]


def needs(missing):
    if any(h.startswith("Q") or "/Q" in h or h.startswith("ui_") for h in missing):
        return "Qt"
    if any(h.endswith(POSIX_HEADERS) or h.startswith(POSIX_FOLDERS) for h in missing):
        return "POSIX"
    return ("headers MinGW lacks: " + ", ".join(missing)) if missing else None


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = pathlib.Path(sys.argv[1]).resolve()
    root = pathlib.Path(__file__).resolve().parent.parent
    if shutil.which(MINGW) is None:
        print(f"wincheck: {MINGW} not found (scripts/deps.sh installs it)", file=sys.stderr)
        return 2
    entries = json.loads((build / "compile_commands.json").read_text())

    def is_library(path):
        rel = pathlib.Path(path).resolve().relative_to(root) if path.startswith(str(root)) else None
        return rel is not None and rel.parts[0] in LIBRARY_FOLDERS and rel.suffix == ".cpp"

    checked, skipped, failed = [], [], []
    with tempfile.TemporaryDirectory() as shim:
        # SQLite's header is the same on every system; nothing else of the host's comes along.
        for header in ("sqlite3.h", "sqlite3ext.h"):
            if os.path.exists("/usr/include/" + header):
                os.symlink("/usr/include/" + header, os.path.join(shim, header))
        jobs = {}
        for entry in entries:
            if not is_library(entry["file"]) or entry["file"] in jobs:
                continue
            flags = flags_of(entry["command"])
            reason = needs(missing_headers(entry["file"], flags, shim))
            if reason:
                skipped.append((entry["file"], reason))
                continue
            jobs[entry["file"]] = flags
        # The Win32 sources, which the Linux build does not compile, with their folder's flags.
        common = ["-I" + str(root), "-DORVIX_BUILDING_LIBRARY"]
        for source in sorted(root.glob("*/**/*Win32.cpp")):
            jobs.setdefault(str(source), common)
        for source, flags in sorted(jobs.items()):
            command = [MINGW, "-std=c++17", "-fsyntax-only", "-Wall", "-Wextra", *flags,
                       "-I" + shim, source]
            result = subprocess.run(command, capture_output=True, text=True, check=False)
            rel = os.path.relpath(source, root)
            if result.returncode != 0:
                failed.append(rel)
                sys.stderr.write(f"wincheck: {rel} does not compile for Windows:\n{result.stderr}")
            else:
                checked.append(rel)
                if result.stderr:
                    sys.stderr.write(result.stderr)
    for source, reason in skipped:
        print(f"wincheck: skipped {os.path.relpath(source, root)} (needs {reason})")
    print(f"wincheck: {len(checked)} sources compile for Windows, {len(failed)} fail, "
          f"{len(skipped)} need Qt or POSIX")
    return 1 if failed or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
