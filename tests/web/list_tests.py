#!/usr/bin/python3
"""Prints the tests of page_test.py, one `Suite.test_name` a line, for ctest to
run each as an entry of its own."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402


def names(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from names(item)
        else:
            yield item.id().split('.', 1)[1]


for name in names(unittest.defaultTestLoader.loadTestsFromModule(page_test)):
    print(name)
