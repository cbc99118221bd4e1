"""Test support for the DOSBox runs on the demo and install disk's floppy image (target
dos_disk): a copy of the image for a run to change, the feeder's session at its A:\\> prompt,
and the image read back and checked."""

import os
import shutil
from pathlib import Path

import dosbox_run
import fat_image
from dosbox_case import DosboxCase, tool


def disk_image():
    return Path(os.environ.get("DOS_DISK_IMAGE", ""))


def disk_zip():
    return Path(os.environ.get("DOS_DISK_ZIP", ""))


class DiskCase(DosboxCase):
    """Skips when the tools that make and read the disk are missing; fails when they are there
    but the disk is not built."""

    def disk_copy(self, name="DEMODISK.IMG"):
        """A copy of the disk image in the case's scratch directory, for a run to change; the
        case skips without DOSBox or mtools, which the image and its runs need."""
        self.skip_without_dosbox(floppy=True)
        image = self.scratch / name
        shutil.copyfile(disk_image(), image)
        return image

    def run_shell(self, image, script, out, hint="", **options):
        """The feeder's session at the prompt of image in A: (dosbox_run.run_shell_on_floppy);
        a run that fails fails the case, hint saying what may have caused it."""
        try:
            return dosbox_run.run_shell_on_floppy(tool("KEYFEED.COM"), image, script, out,
                                                  **options)
        except dosbox_run.RunError as error:
            self.fail(f"the DOSBox run failed: {error}{hint}")

    def setUp(self):
        super().setUp()
        missing = [name for name in ("mformat", "mcopy", "mdir", "zip", "fsck.fat")
                   if not fat_image.find_tool(name)]
        if missing:
            self.skipTest(f"not installed: {' '.join(missing)} "
                          "(scripts/install-deps.sh test installs mtools, dosfstools and zip)")
        for path in (disk_image(), disk_zip()):
            if not path.is_file():
                self.fail(f"{path} is not built: build the target dos_disk")

    def read_image(self, image):
        """Every file on the image, read back with mtools: {name: bytes}."""
        return fat_image.read_files(image)

    def assert_clean_file_system(self, image):
        clean, report = fat_image.fsck(image)
        self.assertTrue(clean, f"fsck.fat -n:\n{report}")

    def free_bytes(self, image):
        free, listing = fat_image.free_bytes(image)
        self.assertIsNotNone(free, listing)
        return free
