#!/usr/bin/env python3
"""Tells what a CTest run skipped, from its JUnit report (ctest --output-junit FILE): one line
per reason, with the number of tests and the groups they belong to, so that "0 failed" is never
read as "all ran"; then one line "failed: NAME" for each test that failed or could not be run.

usage: scripts/ctest-skips.py [--label NAME] REPORT.xml

A skipped test's reason is what it printed: GoogleTest's message after "Skipped", unittest's
"skipped '...'", or a line "skipped: ...". A test that ran but left a part of itself out says so
with a line "skipped: PART (REASON)"; those lines are told too. Prints nothing when nothing was
skipped and nothing failed. Exit status 0, or 1 when the report cannot be read.
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter, defaultdict

SKIP_LINE = re.compile(r"^skipped: (.+)$", re.MULTILINE)
UNITTEST_SKIP = re.compile(r"\.\.\. skipped '(.+)'$", re.MULTILINE)
GTEST_SKIP = re.compile(r": Skipped\n(.+)$", re.MULTILINE)


def reason_of(output):
    for pattern in (GTEST_SKIP, UNITTEST_SKIP, SKIP_LINE):
        found = pattern.findall(output)
        if found:
            return found[-1].strip()
    return "no reason printed"


def skipped_by_ctest(case):
    """CTest's own reason for a test it did not run: how the test asked to be skipped, or why it
    could not run it (no executable...), or None for a test it ran."""
    skipped = case.find("skipped")
    return None if skipped is None else skipped.get("message", "")


def group_of(name):
    """The test's group: the GoogleTest suite or the prefix before the first dot."""
    return re.split(r"[./]", name, maxsplit=1)[0]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--label", default="", help="put before each line, e.g. a preset")
    parser.add_argument("report")
    a = parser.parse_args(argv)
    try:
        cases = ElementTree.parse(a.report).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print(f"ctest-skips.py: {a.report}: {error}", file=sys.stderr)
        return 1
    skipped = defaultdict(Counter)  # reason -> group -> tests
    parts = Counter()  # "part (reason)" -> tests that left it out
    failed = []  # the tests that failed or could not be run, with CTest's reason for the latter
    for case in cases:
        name = case.get("name", "")
        output = "".join(out.text or "" for out in case.iter("system-out"))
        status, not_run = case.get("status"), skipped_by_ctest(case)
        if status in ("notrun", "skipped") and not_run is not None:
            if not_run.startswith("SKIP_"):  # SKIP_RETURN_CODE=77, SKIP_REGULAR_EXPRESSION_...
                skipped[reason_of(output)][group_of(name)] += 1
            else:
                failed.append(f"{name} (not run: {not_run or 'no reason given'})")
        elif status == "run":
            for part in SKIP_LINE.findall(output):
                parts[part.strip()] += 1
        elif status == "fail":
            failed.append(name)
    label = f"{a.label}: " if a.label else ""
    for reason, groups in sorted(skipped.items(), key=lambda item: -sum(item[1].values())):
        listed = ", ".join(f"{group} {count}" for group, count in groups.most_common())
        count = sum(groups.values())
        print(f"skipped: {label}{count} test{'s' if count > 1 else ''} ({listed}): {reason}")
    for part, count in sorted(parts.items()):
        print(f"skipped: {label}{part}, in {count} test{'s' if count > 1 else ''} that ran")
    for name in failed:
        print(f"failed: {label}{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
