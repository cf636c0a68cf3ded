"""The end-to-end scripts' checks: each failure is kept with what was checked, so
one run reports every fault it finds."""
import sys


class Checks:
    def __init__(self):
        self.failures = []

    def equal(self, actual, expected, what):
        if actual != expected:
            self.failures.append(f"{what}: expected {expected!r}, got {actual!r}")

    def true(self, condition, what):
        """Keeps what as a failure unless condition holds; returns condition."""
        if not condition:
            self.failures.append(what)
        return condition

    def report(self, name=None):
        """Prints each failure (or that all went well, for a named run); returns the exit code."""
        prefix = f"{name}: " if name else ""
        for failure in self.failures:
            print(f"FAIL {prefix}{failure}", file=sys.stderr)
        if name and not self.failures:
            print(f"{name}: ok")
        return 1 if self.failures else 0
