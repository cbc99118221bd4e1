#!/usr/bin/env python3
"""Every CTest test of a build can skip, so that a missing tool or right is told as a skip and
never counted as a failure: a GoogleTest test through the skip pattern that
gtest_discover_tests gives it, any other test through status 77 (SKIP_RETURN_CODE).

usage: skip_codes_test.py CTEST BUILD_DIR"""

import json
import subprocess
import sys
import unittest

SKIPPED_STATUS = "77"


def tests_of(ctest, build_dir):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True,
                             capture_output=True, text=True, timeout=120).stdout
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        yield test["name"], properties


class SkipCodesTest(unittest.TestCase):
    def test_every_test_can_skip(self):
        tests = list(tests_of(CTEST, BUILD_DIR))
        self.assertTrue(tests, "the build lists no tests")
        cannot_skip = [name for name, properties in tests
                       if "SKIP_REGULAR_EXPRESSION" not in properties
                       and str(properties.get("SKIP_RETURN_CODE")) != SKIPPED_STATUS]
        self.assertEqual(cannot_skip, [], f"set SKIP_RETURN_CODE {SKIPPED_STATUS} on these")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.rsplit("\n\n", 1)[1])
    CTEST, BUILD_DIR = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)
