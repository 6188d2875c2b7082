#!/usr/bin/env python3
"""The Orca walk is skipped only where Orca is not installed: an Orca that is there but does not
come up fails the walk, with the reason.

Runs the walk against stand-ins for Orca's launcher, each failing in its own way, and checks the
walk's status and what it says.

Usage: orca_start_test.py PATH_TO_GAME
Exits 0 when every case holds, 1 when one fails, 77 (skipped) when Orca itself is not installed
(the walk's launcher loads Orca's own modules before the stand-in).
"""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WALK = os.path.join(HERE, "orca_walk.py")

# A launcher of Orca's shape whose main() is `body`.
SHAPED = '''
def setProcessName(name):
    return False

def otherOrcas():
    return []

def main():
{body}
'''

# name, launcher text (None: no launcher at all), start timeout, status, words the walk must say
CASES = [
    ("not installed", None, 45, 77, ["SKIP", "Orca is not installed"]),
    ("crashes as it starts", SHAPED.format(body="    raise RuntimeError('no registry on this bus')"), 45, 1,
     ["FAIL", "stopped as it started", "RuntimeError: no registry on this bus"]),
    ("exits at once", SHAPED.format(body="    print('Another Orca process is already running', flush=True)\n"
                                         "    return 1"), 45, 1,
     ["FAIL", "stopped as it started, status 1", "Another Orca process is already running"]),
    ("a launcher of another shape", "def main():\n    return 0\n", 45, 1,
     ["FAIL", "has no setProcessName(), otherOrcas()"]),
    ("never comes up", SHAPED.format(body="    import time\n    time.sleep(600)"), 3, 1,
     ["FAIL", "was not listening 3 s after it started"]),
]


def run(game, folder, name, launcher, timeout):
    path = os.path.join(folder, name.replace(" ", "-"))
    if launcher is not None:
        with open(path, "w") as out:
            out.write(launcher)
    env = dict(os.environ, HALVANE_ORCA=path, HALVANE_ORCA_START_TIMEOUT=str(timeout))
    started = time.monotonic()
    done = subprocess.run([sys.executable, WALK, game], env=env, capture_output=True, text=True, timeout=240)
    return done.returncode, done.stdout + done.stderr, time.monotonic() - started


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.path.exists("/usr/bin/orca"):
        print("SKIP: Orca is not installed")
        return 77
    game = os.path.abspath(sys.argv[1])
    failed = []
    with tempfile.TemporaryDirectory(prefix="halvane-orca-start-") as folder:
        for name, launcher, timeout, status, words in CASES:
            code, said, took = run(game, folder, name, launcher, timeout)
            missing = [w for w in words if w not in said]
            ok = code == status and not missing
            print(f"{'ok' if ok else 'FAIL'}: {name}: status {code} (wanted {status}) in {took:.0f} s")
            if not ok:
                failed.append(name)
                print(f"  missing: {missing}\n  --- the walk said ---\n" + said[-3000:])
    if failed:
        print(f"FAIL: {', '.join(failed)}")
        return 1
    print("PASS: the walk is skipped only without Orca, and says why an installed Orca did not start")
    return 0


if __name__ == "__main__":
    sys.exit(main())
