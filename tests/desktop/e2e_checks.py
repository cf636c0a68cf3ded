"""The end-to-end scripts' checks: each failure is kept with what was checked, so
one run reports every fault it finds."""


class Checks:
    def __init__(self):
        self.failures = []

    def equal(self, actual, expected, what):
        if actual != expected:
            self.failures.append(f"{what}: expected {expected!r}, got {actual!r}")

    def true(self, condition, what):
        if not condition:
            self.failures.append(what)
