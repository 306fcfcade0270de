#!/usr/bin/python3
"""The Linux installation and packages, checked from the outside.

    linux_packages.py install BUILD_DIR SCRATCH APP_ID VERSION
        cmake --install with DESTDIR into SCRATCH: exactly the files a desktop needs, the
        desktop entry and the AppStream description valid, the icons the artwork's.
    linux_packages.py deb BUILD_DIR SCRATCH APP_ID VERSION
        The Debian package made by CPack: its name, its dependencies (from dpkg-shlibdeps), no
        errors from lintian, the same files; unpacked with dpkg-deb -x, its program starts on a
        display of its own (tests/support/with-display) and shows its window, whose class is the
        desktop entry's StartupWMClass.
    linux_packages.py tarball BUILD_DIR SCRATCH APP_ID VERSION
        The tarball made by CPack: the installed tree under one top folder, without /usr.

Exit status 0 when every check passed, 1 when one failed. CTest's tiers check for the tools
first (tests/package/CMakeLists.txt), and report Skipped without them.
"""

import configparser
import gzip
import importlib.util
import os
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
CAPTION = "Quillet   V 1.01.005"
WAIT = 30.0  # seconds, for the program's window to show


class Failure(Exception):
    pass


def expect(actual, expected, what):
    if actual != expected:
        raise Failure("%s\n      actual: %r\n    expected: %r" % (what, actual, expected))


def run(*command, **kwargs):
    """Runs command; a failure is the check's failure, with what the command said."""
    done = subprocess.run(list(command), capture_output=True, text=True, timeout=300, **kwargs)
    if done.returncode != 0:
        raise Failure("%s failed with status %d:\n%s%s" % (" ".join(command), done.returncode,
                                                           done.stdout, done.stderr))
    return done.stdout


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def expected_files(app_id, prefix):
    """The installed tree, relative to the root, below prefix."""
    files = ["bin/quillet",
             "share/applications/%s.desktop" % app_id,
             "share/metainfo/%s.metainfo.xml" % app_id,
             "share/man/man1/quillet.1.gz",
             "share/doc/quillet/copyright",
             "share/doc/quillet/changelog.gz"]
    files += ["share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id) for s in ICON_SIZES]
    return sorted(os.path.join(prefix, f) for f in files)


def files_below(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(found)


def load_make_icon():
    module_spec = importlib.util.spec_from_file_location(
        "make_icon", os.path.join(SOURCE, "res", "icon", "make_icon.py"))
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def read_desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def check_tree(root, app_id, version):
    """What an installed tree below root (its usr/ or its top) must hold."""
    program = os.path.join(root, "bin", "quillet")
    expect(os.stat(program).st_mode & 0o777, 0o755, "bin/quillet's mode")

    desktop = os.path.join(root, "share", "applications", app_id + ".desktop")
    run("desktop-file-validate", desktop)
    entry = read_desktop_entry(desktop)
    expect((entry.get("Type"), entry.get("Exec"), entry.get("Icon"), entry.get("StartupWMClass")),
           ("Application", "quillet", app_id, app_id), "the desktop entry's Type, Exec, Icon and "
           "StartupWMClass")

    metainfo = os.path.join(root, "share", "metainfo", app_id + ".metainfo.xml")
    print(run("appstreamcli", "validate", "--no-net", metainfo).strip())
    component = ElementTree.parse(metainfo).getroot()
    expect(component.findtext("id"), app_id, "the AppStream id")
    expect(component.findtext("launchable"), app_id + ".desktop", "the AppStream launchable")
    # The newest release first, with its notes: a new version needs its own entry here, as in
    # the changelog.
    expect([r.get("version") for r in component.iter("release")][:1], [version],
           "the newest release in the AppStream description")
    expect(component.findtext("project_license"), "MIT", "the licence")
    expect(component.find("content_rating").get("type"), "oars-1.1", "the content rating")
    for part in ("summary", "description", "screenshots/screenshot/image"):
        if component.find(part) is None:
            raise Failure("the AppStream description has no " + part)

    make_icon = load_make_icon()
    for size in ICON_SIZES:
        path = os.path.join(root, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                            app_id + ".png")
        with open(path, "rb") as f:
            png = f.read()
        expect(struct.unpack(">II", png[16:24]), (size, size), path + ": width and height")
        expect(png == make_icon.png_image(make_icon.draw(size)), True,
               path + " is the artwork of res/icon/make_icon.py")

    copyright_text = open(os.path.join(root, "share", "doc", "quillet", "copyright")).read()
    for line in ("Copyright: 2026 the Quillet authors", "License: Expat",
                 " Permission is hereby granted, free of charge, to any person obtaining a copy"):
        expect(line in copyright_text.splitlines(), True, "the copyright has %r" % line)
    with gzip.open(os.path.join(root, "share", "doc", "quillet", "changelog.gz"), "rt") as f:
        expect(f.readline().startswith("quillet (%s) " % version), True,
               "the changelog's first entry is for " + version)


def check_install(build, scratch, app_id, version):
    root = fresh(os.path.join(scratch, "root"))
    run("cmake", "--install", build, "--prefix", "/usr", env=dict(os.environ, DESTDIR=root))
    expect(files_below(root), expected_files(app_id, "usr"), "the installed files")
    check_tree(os.path.join(root, "usr"), app_id, version)


def cpack(build, scratch, generator):
    out = fresh(os.path.join(scratch, "cpack"))
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", generator, "-B", out)
    return out


def check_deb(build, scratch, app_id, version):
    architecture = run("dpkg", "--print-architecture").strip()
    name = "quillet_%s_%s.deb" % (version, architecture)
    deb = os.path.join(cpack(build, scratch, "DEB"), name)
    if not os.path.exists(deb):
        raise Failure("CPack made no " + name)

    depends = run("dpkg-deb", "-f", deb, "Depends")
    for library in ("libgtk-3-0", "libglib2.0-0", "libc6"):
        expect(library + " (>=" in depends, True, "Depends names %s: %s" % (library, depends))
    # The C++ runtime is linked into the program (src/app/CMakeLists.txt), not depended on.
    expect("libstdc++6" in depends, False, "Depends names libstdc++6: %s" % depends)
    # Errors fail; warnings and the rest are shown.
    print(run("lintian", "--fail-on", "error", "--display-info", deb).strip() or "lintian: clean")

    root = fresh(os.path.join(scratch, "root"))
    run("dpkg-deb", "-x", deb, root)
    expect(files_below(root), expected_files(app_id, "usr"), "the package's files")
    check_tree(os.path.join(root, "usr"), app_id, version)

    # The installed program on a display of its own; its class is what the entry says.
    program = os.path.join(root, "usr", "bin", "quillet")
    expected_class = read_desktop_entry(
        os.path.join(root, "usr", "share", "applications", app_id + ".desktop"))["StartupWMClass"]
    print(run(os.path.join(SOURCE, "tests", "support", "with-display"), "--timeout", "120",
              sys.executable, os.path.abspath(__file__), "show", program, expected_class,
              cwd=root).strip())


def window_shows(program, expected_class):
    """Inside a display: starts program, waits for its window, checks its class, closes it."""
    process = subprocess.Popen([program])
    try:
        deadline = time.monotonic() + WAIT
        windows = []
        while not windows:
            if process.poll() is not None:
                raise Failure("the program ended with status %d before its window showed"
                              % process.returncode)
            if time.monotonic() > deadline:
                raise Failure("no window captioned %r after %.0f s" % (CAPTION, WAIT))
            time.sleep(0.05)
            windows = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name",
                 "^%s$" % CAPTION.replace(".", "\\.")],
                capture_output=True, text=True, timeout=WAIT).stdout.split()
        expect(len(windows), 1, "windows captioned %r" % CAPTION)
        wm_class = run("xprop", "-id", windows[0], "-notype", "WM_CLASS")
        expect(wm_class.strip(), 'WM_CLASS = "%s", "%s"' % (expected_class, expected_class),
               "the window's class")
        print("the installed program shows its window %r, class %s" % (CAPTION, expected_class))
    finally:
        process.terminate()
        process.wait(timeout=WAIT)


def check_tarball(build, scratch, app_id, version):
    machine = os.uname().machine
    name = "quillet-%s-linux-%s" % (version, machine)
    tarball = os.path.join(cpack(build, scratch, "TGZ"), name + ".tar.gz")
    if not os.path.exists(tarball):
        raise Failure("CPack made no " + os.path.basename(tarball))
    with tarfile.open(tarball) as archive:
        members = archive.getmembers()
        expect(sorted(m.name for m in members if m.isfile()), expected_files(app_id, name),
               "the tarball's files: the installed tree in one folder")
        for member in members:
            if member.isfile():
                expect(member.mode & stat.S_IWOTH, 0, member.name + " is not world-writable")
        root = fresh(os.path.join(scratch, "root"))
        archive.extractall(root)
    check_tree(os.path.join(root, name), app_id, version)


def main(argv):
    try:
        if argv[0] == "show":
            window_shows(*argv[1:])
            return 0
        check = {"install": check_install, "deb": check_deb, "tarball": check_tarball}[argv[0]]
        check(*argv[1:])
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
