"""The kernel that the Linux console cases boot: the one Debian's linux-image-amd64 depends on,
fetched by its one versioned package name with apt-get download, unpacked with dpkg-deb -x (not
installed) and cached, only its vmlinuz (and, for the screen reader's cases, the kernel's screen
reader modules) kept, so that later runs boot without the network.

    kernel_image(cache) -> path of vmlinuz, or raises Unavailable saying what is missing
    speakup_modules(cache) -> paths of speakup.ko and speakup_soft.ko of the same package
"""
import fcntl
import glob
import os
import re
import shutil
import subprocess
import tempfile

META_PACKAGE = "linux-image-amd64"
SPEAKUP_MODULES = ("speakup.ko", "speakup_soft.ko")  # the screen reader and its soft synth


class Unavailable(Exception):
    """The kernel cannot be had here: a tool, the package lists or the network is missing."""


def versioned_package():
    """The package that linux-image-amd64 depends on (linux-image-6.1.0-59-amd64, say)."""
    if not shutil.which("apt-cache"):
        raise Unavailable("apt-cache is not installed (not a Debian system)")
    done = subprocess.run(["apt-cache", "depends", META_PACKAGE], capture_output=True, text=True)
    found = re.search(r"Depends:\s*(linux-image-[0-9][^\s]*)", done.stdout)
    if not found:
        raise Unavailable(f"apt-cache knows no dependency of {META_PACKAGE} "
                          "(run apt-get update first)")
    return found.group(1)


def fetch(package, destination, modules=()):
    """Downloads package's .deb and keeps the vmlinuz from it as destination, and each of the
    modules named (uncompressed, as Debian's 6.1 kernels ship them) as destination's name with
    the module's in place of .vmlinuz."""
    for tool in ("apt-get", "dpkg-deb"):
        if not shutil.which(tool):
            raise Unavailable(f"{tool} is not installed")
    work = tempfile.mkdtemp(prefix="kernel-", dir=os.path.dirname(destination))
    try:
        # One name, never a pattern: a pattern would fetch every kernel there is.
        done = subprocess.run(["apt-get", "download", "-q", package], cwd=work,
                              capture_output=True, text=True)
        debs = glob.glob(os.path.join(work, "*.deb"))
        if done.returncode != 0 or not debs:
            raise Unavailable(f"apt-get download {package} failed (no network?): "
                              f"{done.stderr.strip()[-300:]}")
        subprocess.run(["dpkg-deb", "-x", debs[0], os.path.join(work, "x")], check=True)
        images = glob.glob(os.path.join(work, "x", "boot", "vmlinuz-*"))
        if not images:
            raise Unavailable(f"{package} holds no /boot/vmlinuz-*")
        for module in modules:
            found = glob.glob(os.path.join(work, "x", "lib", "modules", "*", "kernel", "**",
                                           module), recursive=True)
            if not found:
                raise Unavailable(f"{package} holds no {module}")
            os.replace(found[0], module_path(destination, module))
        os.replace(images[0], destination)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def kernel_image(cache):
    """The cached vmlinuz of the current kernel package, fetched first when it is not there.
    Cases that run at once share one fetch; kernels of older packages are removed."""
    package = versioned_package()
    os.makedirs(cache, exist_ok=True)
    image = os.path.join(cache, package + ".vmlinuz")
    with open(os.path.join(cache, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isfile(image):
            fetch(package, image)
            for old in glob.glob(os.path.join(cache, "linux-image-*")):
                if not old.startswith(image[:-len("vmlinuz")]):
                    os.remove(old)
    return image


def module_path(image, module):
    return image[:-len(".vmlinuz")] + "." + module


def speakup_modules(cache):
    """The kernel's screen reader modules from the package of kernel_image(cache), fetched
    (with the kernel again) when a cache made before they were wanted lacks them."""
    image = kernel_image(cache)
    paths = [module_path(image, module) for module in SPEAKUP_MODULES]
    with open(os.path.join(cache, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not all(os.path.isfile(path) for path in paths):
            fetch(versioned_package(), image, SPEAKUP_MODULES)
    return paths
