"""An initramfs for the Linux console cases, written as a gzipped newc cpio archive without any
tool: busybox (static), programs with the shared libraries they load, terminfo entries, the
C.UTF-8 locale, a directory of files, and an /init script.

    archive = Initramfs()
    archive.add_file("/bin/busybox", "/bin/busybox")
    archive.add_program("/path/to/midi_select", "/prog/midi_select")
    archive.add_text("/init", script, mode=0o755)
    archive.write("initrd.gz")
"""
import gzip
import os
import re
import stat
import subprocess

DIRECTORY = stat.S_IFDIR | 0o755
REGULAR = stat.S_IFREG


class Initramfs:
    def __init__(self):
        self.entries = {}  # path in the archive -> (mode, bytes)

    def _add_parents(self, path):
        parent = os.path.dirname(path)
        while parent not in ("/", "") and parent not in self.entries:
            self.entries[parent] = (DIRECTORY, b"")
            parent = os.path.dirname(parent)

    def add_bytes(self, path, data, mode=0o644):
        self._add_parents(path)
        self.entries[path] = (REGULAR | mode, data)

    def add_text(self, path, text, mode=0o644):
        self.add_bytes(path, text.encode(), mode)

    def add_file(self, source, path):
        with open(source, "rb") as f:
            self.add_bytes(path, f.read(), stat.S_IMODE(os.stat(source).st_mode))

    def add_tree(self, source, path):
        for root, dirs, files in os.walk(source):
            dirs.sort()
            target = os.path.join(path, os.path.relpath(root, source)).rstrip("/.") or path
            self._add_parents(target + "/x")
            for name in sorted(files):
                self.add_file(os.path.join(root, name), os.path.join(target, name))

    def add_program(self, source, path):
        """The program and every shared library ldd names for it, at the host's paths."""
        self.add_file(source, path)
        for library in shared_libraries(source):
            if library not in self.entries:
                self.add_file(library, library)

    def write(self, out):
        data = bytearray()

        def pad():
            data.extend(b"\0" * (-len(data) % 4))

        def member(number, name, mode, body):
            name_bytes = name.encode() + b"\0"
            fields = (number, mode, 0, 0, 2 if stat.S_ISDIR(mode) else 1, 0, len(body), 0, 0,
                      0, 0, len(name_bytes), 0)
            data.extend(("070701" + "".join(f"{v:08X}" for v in fields)).encode())
            data.extend(name_bytes)
            pad()
            data.extend(body)
            pad()

        for number, path in enumerate(sorted(self.entries), start=1):
            mode, body = self.entries[path]
            member(number, path.lstrip("/"), mode, body)
        member(0, "TRAILER!!!", 0, b"")
        with gzip.open(out, "wb", compresslevel=1) as f:
            f.write(bytes(data))


def shared_libraries(program):
    """The absolute paths of the libraries (and the loader) that program loads, by ldd."""
    done = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
    libraries = []
    for line in done.stdout.splitlines():
        found = re.search(r"(/\S+)\s+\(0x", line)
        if found:
            libraries.append(os.path.realpath(found.group(1)))
            if found.group(1) != libraries[-1]:
                libraries.append(found.group(1))  # the name as the program asks for it
    return libraries


def is_static(program):
    """Whether program is an ELF file without an interpreter (statically linked)."""
    with open(program, "rb") as f:
        header = f.read(64)
        if header[:4] != b"\x7fELF" or header[4] != 2:
            return False
        phoff = int.from_bytes(header[32:40], "little")
        entry_size = int.from_bytes(header[54:56], "little")
        count = int.from_bytes(header[56:58], "little")
        f.seek(phoff)
        table = f.read(entry_size * count)
    return all(int.from_bytes(table[i * entry_size:i * entry_size + 4], "little") != 3
               for i in range(count))
