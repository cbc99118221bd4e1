"""FAT floppy images for the DOS tests, made, written and read with mtools, checked with
fsck.fat, their layout read from the boot sector and the FAT: one way for every harness."""

import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

FLOPPY_KIB = 1440
# mtools refuses an image whose geometry it doubts; these images are plain 1.44 MB floppies.
MTOOLS_ENVIRONMENT = dict(os.environ, MTOOLS_SKIP_CHECK="1")


def find_tool(name):
    """A program on PATH, or in the system directories a non-root PATH leaves out."""
    return shutil.which(name, path=os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin",
                                                    "/sbin"]))


def mtools(*args, check=True):
    return subprocess.run(list(args), env=MTOOLS_ENVIRONMENT, capture_output=True, check=check)


def target(directory):
    return "::" + (directory + "/" if directory else "")


def blank_floppy(image):
    """A new, empty 1.44 MB FAT12 image."""
    mtools("mformat", "-f", str(FLOPPY_KIB), "-C", "-i", str(image), "::")


def put_paths(image, paths, directory=""):
    """Copies the files at paths onto the image, into directory, with their modification times;
    a file of the same name is replaced."""
    if paths:
        mtools("mcopy", "-o", "-m", "-i", str(image), *map(str, paths), target(directory))


def put_files(image, files, directory=""):
    """Writes files ({name: bytes}) onto the image, into directory (made when missing)."""
    scratch = Path(tempfile.mkdtemp(prefix="fat-image-put-"))
    try:
        if directory:
            mtools("mmd", "-D", "o", "-i", str(image), "::" + directory, check=False)
        for name, data in files.items():
            (scratch / name).write_bytes(data)
        put_paths(image, [scratch / name for name in files], directory)
    finally:
        shutil.rmtree(scratch)


def floppy_of(image, directory):
    """A 1.44 MB FAT12 image holding the files of directory (no subdirectories)."""
    blank_floppy(image)
    put_paths(image, sorted(Path(directory).iterdir()))


def read_into(image, destination, directory="", check=True):
    """Copies every file of a directory of the image into destination, with their times."""
    mtools("mcopy", "-n", "-m", "-i", str(image), target(directory) + "*", str(destination),
           check=check)


def read_files(image, directory=""):
    """Every file of a directory of the image: {name: bytes}; none when the directory is
    missing or empty."""
    scratch = Path(tempfile.mkdtemp(prefix="fat-image-read-"))
    try:
        read_into(image, scratch, directory, check=False)
        return {path.name: path.read_bytes() for path in scratch.iterdir() if path.is_file()}
    finally:
        shutil.rmtree(scratch)


def fsck(image):
    """(clean, report) of fsck.fat -n on the image."""
    done = subprocess.run([find_tool("fsck.fat"), "-n", str(image)], capture_output=True,
                          text=True)
    return done.returncode == 0, done.stdout + done.stderr


def free_bytes(image):
    """(bytes free on the image's root, or None when mdir does not say, mdir's listing)."""
    listing = mtools("mdir", "-i", str(image), "::").stdout.decode(errors="replace")
    found = re.search(r"([\d ]+) bytes free", listing)
    return (int(found.group(1).replace(" ", "")) if found else None), listing


def fat_geometry(image):
    """(first data sector, bytes per cluster, bytes per sector, the first FAT's bytes) of a
    FAT12 image."""
    data = Path(image).read_bytes()
    sector_bytes = int.from_bytes(data[11:13], "little")
    cluster_sectors = data[13]
    reserved = int.from_bytes(data[14:16], "little")
    fats, fat_sectors = data[16], int.from_bytes(data[22:24], "little")
    root_sectors = -(-int.from_bytes(data[17:19], "little") * 32 // sector_bytes)
    fat = data[reserved * sector_bytes:(reserved + fat_sectors) * sector_bytes]
    return (reserved + fats * fat_sectors + root_sectors, sector_bytes * cluster_sectors,
            sector_bytes, fat)


def sector_of_new_file(image, offset):
    """The sector that byte offset of the next file written on the image lands in, the file
    taking the clusters from the first free one on, as on a disk filled from its start."""
    data_start, cluster_bytes, sector_bytes, fat = fat_geometry(image)

    def entry(cluster):
        value = int.from_bytes(fat[cluster * 3 // 2:cluster * 3 // 2 + 2], "little")
        return value >> 4 if cluster & 1 else value & 0xFFF
    first_free = next(cluster for cluster in range(2, len(fat) * 2 // 3) if entry(cluster) == 0)
    cluster = first_free + offset // cluster_bytes
    return data_start + ((cluster - 2) * cluster_bytes + offset % cluster_bytes) // sector_bytes
