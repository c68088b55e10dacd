#!/usr/bin/env python3
"""Checks that dependencies point one way: app > panel > session > note, net_qt, colourpicker >
net, platform_qt > storage > platform.

A source file may include headers of its own library and of libraries below it, always with
their folder ("storage/UTNoteConfig.h"); a library links only libraries below it; the tests of a
folder reach no library above that folder's own. Usage: layering.py <source root>, or
layering.py --self-test to show that it catches each kind of fault.
"""
import os
import re
import sys
import tempfile

TIERS = [
    {"platform"},
    {"storage"},
    {"net", "platform_qt"},
    {"note", "net_qt", "colourpicker"},
    {"session"},
    {"panel"},
    {"app"},
]
TIER = {name: level for level, names in enumerate(TIERS) for name in names}

TARGET = re.compile(r"\badd_(?:library|executable)\(\s*([\w-]+)([^)]*)\)", re.S)
LINK = re.compile(r"\btarget_link_libraries\(\s*([\w-]+)([^)]*)\)", re.S)
TEST = re.compile(r"\bvorn_add_test\(\s*([\w-]+)([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def library_name(target):
    """The layer a CMake target belongs to, or None for targets outside the layers."""
    if target == "vorn":
        return "app"  # the program itself: main.cpp
    if target.startswith("vorn_") and target[5:] in TIER:
        return target[5:]
    return None


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def without_comments(cmake):
    return re.sub(r"#[^\n]*", "", cmake)


def check(root):
    faults = []
    src = os.path.join(root, "src")
    owner = {}  # source path relative to src/ -> library
    links = []  # (cmake file, target, linked target)
    for folder in sorted(os.listdir(src)):
        lists = os.path.join(src, folder, "CMakeLists.txt")
        if not os.path.isfile(lists):
            continue
        text = without_comments(read(lists))
        for target, body in TARGET.findall(text):
            library = library_name(target)
            for token in body.split():
                if token.endswith((".cpp", ".h")) and library:
                    owner[f"{folder}/{token}"] = library
        for target, body in LINK.findall(text):
            links += [(lists, target, token) for token in body.split()]

    for lists, target, linked in links:
        mine, theirs = library_name(target), library_name(linked)
        if mine and theirs and theirs != mine and TIER[theirs] >= TIER[mine]:
            faults.append(f"{os.path.relpath(lists, root)}: {target} links {linked}, "
                          f"which is not below it")

    def check_includes(path, allowed, what):
        for name in INCLUDE.findall(read(path)):
            if "/" not in name:
                if any(key.endswith("/" + name) for key in owner):
                    faults.append(f"{os.path.relpath(path, root)}: includes \"{name}\" "
                                  f"without its folder")
                continue
            library = owner.get(name)
            if library is not None and not allowed(library):
                faults.append(f"{os.path.relpath(path, root)}: {what} includes \"{name}\" "
                              f"of {library}")

    for relative, library in sorted(owner.items()):
        path = os.path.join(src, relative)
        if os.path.isfile(path):
            check_includes(path, lambda other, mine=library: other == mine
                           or TIER[other] < TIER[mine], library)

    # The tests of a folder that mirrors a library stay at or below that library's layer.
    tests = os.path.join(root, "tests")
    for folder in sorted(os.listdir(tests)) if os.path.isdir(tests) else []:
        levels = [TIER[name] for name in TIER if name == folder or name.startswith(folder + "_")]
        if not levels:
            continue
        top = max(levels)
        lists = os.path.join(tests, folder, "CMakeLists.txt")
        if os.path.isfile(lists):
            text = without_comments(read(lists))
            for test, body in TEST.findall(text) + LINK.findall(text):
                for token in body.split():
                    library = library_name(token)
                    if library and TIER[library] > top:
                        faults.append(f"{os.path.relpath(lists, root)}: {test} links {token}, "
                                      f"above {folder}")
        for name in sorted(os.listdir(os.path.join(tests, folder))):
            if name.endswith((".cpp", ".h")):
                check_includes(os.path.join(tests, folder, name),
                               lambda other: TIER[other] <= top, f"a test of {folder}")
    return faults


def self_test():
    """A small tree with one fault of each kind; every one must be found."""
    files = {
        "src/storage/CMakeLists.txt":
            "add_library(vorn_storage STATIC A.cpp A.h)\n"
            "target_link_libraries(vorn_storage PUBLIC vorn_platform vorn_session)\n",
        "src/storage/A.cpp": '#include "storage/A.h"\n#include "panel/P.h"\n',
        "src/storage/A.h": '#include "B.h"\n',
        "src/session/CMakeLists.txt": "add_library(vorn_session STATIC B.cpp B.h)\n",
        "src/session/B.h": "",
        "src/session/B.cpp": '#include "session/B.h"\n#include "storage/A.h"\n',
        "src/panel/CMakeLists.txt": "add_library(vorn_panel STATIC P.h)\n",
        "src/panel/P.h": "",
        "tests/panel/CMakeLists.txt": "vorn_add_test(test_P test_P.cpp LIBS vorn_app)\n",
        "tests/session/test_B.cpp": '#include "panel/P.h"\n',
    }
    expected = [
        "links vorn_session, which is not below it",
        'storage includes "panel/P.h"',
        'includes "B.h" without its folder',
        "test_P links vorn_app, above panel",
        'a test of session includes "panel/P.h"',
    ]
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        faults = check(root)
    missed = [e for e in expected if not any(e in fault for fault in faults)]
    extra = [f for f in faults if not any(e in f for e in expected)]
    for line in missed:
        print(f"not caught: {line}")
    for line in extra:
        print(f"wrongly reported: {line}")
    return 1 if missed or extra else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 64
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
