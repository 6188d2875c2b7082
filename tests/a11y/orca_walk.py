#!/usr/bin/env python3
"""What a blind player hears from Orca itself, end to end.

Starts its own X server and buses (as the reader walk does), runs the Orca screen reader on them
with its speech going nowhere but its debug log, where every utterance is written as
SPEECH OUTPUT: '...', and plays the game by keys as a player with Orca would, in each language:
a setting changed by Right and Left on the first-run form and in the settings (each new value
spoken once, with its row's name), the chapter's first screen, chapter 1 played to its end, whose
last command's announcements must each be spoken, whole, once, in order.

Usage: orca_walk.py PATH_TO_GAME
Exits 0 when every check holds, 1 when one fails (an Orca that is installed but does not start
included, with what it said), 77 (skipped) only when Orca is not installed. HALVANE_ORCA names
another launcher for Orca, HALVANE_ORCA_START_TIMEOUT the seconds it has to come up (45);
HALVANE_ORCA_LOG, a file that receives Orca's log.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reader_walk  # noqa: E402
from reader_walk import Failure, Game, Session, check, skip, wait_for, SOURCE  # noqa: E402

# Orca's launcher; another one (a stand-in that fails in a known way, say) may be named here.
ORCA = os.environ.get("HALVANE_ORCA", "/usr/bin/orca")
# Seconds Orca has to come up before the walk fails.
START_TIMEOUT = float(os.environ.get("HALVANE_ORCA_START_TIMEOUT", "45"))
TOTAL_TIMEOUT = 540
# An utterance in Orca's log: its text, then the voice it is spoken in.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\{.*\}|None)?$", re.M)

# Orca's own launcher, run without its habits that do not fit a private session: it renames itself
# "orca" and refuses to start while any other Orca of the same user runs (on another display, say,
# in another test run), and it writes its log in blocks; here each line is written as it comes.
# Speech is on, as a player has it (what Orca presents as a message, a name that changed say, is
# spoken only then), into a speech server that makes no sound: every utterance still reaches the log.
LAUNCHER = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")
from orca import speech, speechserver
speech._speechserver = speechserver.SpeechServer()
sys.argv = ["orca"] + sys.argv[2:]
launcher = {"__name__": "orca_launcher", "__file__": %r}
exec(compile(open(%r).read(), %r, "exec"), launcher)
missing = [name + "()" for name in ("main", "setProcessName", "otherOrcas") if not callable(launcher.get(name))]
if missing:
    sys.exit("Orca's launcher %s has no " + ", ".join(missing) + ": it is not the launcher this walk "
             "knows how to run beside other Orcas; the walk's own launcher needs bringing up to date")
launcher["setProcessName"] = lambda name: False
launcher["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
""" % (ORCA, ORCA, ORCA, ORCA)


class Orca:
    """Orca on the session's buses, speaking into its debug log."""

    def __init__(self, session):
        self.session = session
        self.log_path = os.path.join(session.home, "orca.log")
        self.up = False
        prefs = os.path.join(session.home, "orca")
        os.makedirs(prefs, exist_ok=True)
        env = dict(session.env)
        env["HOME"] = session.home
        env["XDG_RUNTIME_DIR"] = os.path.join(session.home, "orca-runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.process = session.start(
            [sys.executable, "-c", LAUNCHER, self.log_path, "--enable", "speech", "--disable", "braille",
             "--user-prefs", prefs],
            env=env, stdout=open(os.path.join(session.home, "orca.err"), "w"), stderr=subprocess.STDOUT)

    def text(self, since=0):
        """The log from byte `since` on."""
        try:
            with open(self.log_path, "rb") as log:
                log.seek(since)
                return log.read().decode("utf-8", errors="replace")
        except OSError:
            return ""

    def wait_ready(self, timeout):
        """Waits for Orca to listen to the bus; a failure says why it did not: it stopped (with its
        status and last words) or it was still not listening after `timeout` seconds."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            status = self.process.poll()
            if status is not None:
                raise Failure(f"Orca ({ORCA}) is installed but stopped as it started, status {status}:\n"
                              + self.last_words())
            if "ORCA: Starting ATSPI registry." in self.text():
                self.up = True
                return
            time.sleep(0.1)
        raise Failure(f"Orca ({ORCA}) is installed but was not listening {timeout:g} s after it started:\n"
                      + self.last_words())

    def last_words(self):
        """The end of Orca's errors and of its log."""
        try:
            with open(os.path.join(self.session.home, "orca.err"), errors="replace") as err:
                errors = err.read().strip()[-1500:]
        except OSError:
            errors = ""
        return (f"--- what Orca wrote ---\n{errors or '(none)'}\n"
                f"--- the end of Orca's log ---\n{self.text()[-1500:].strip() or '(empty)'}")

    def mark(self):
        try:
            return os.path.getsize(self.log_path)
        except OSError:
            return 0

    def said(self, since=0):
        """Every utterance since `since`, in order."""
        return SPOKEN.findall(self.text(since))

    def print_since(self, since, title):
        print(f"  --- Orca says ({title}) ---")
        for line in self.said(since):
            print(f"    '{line}'")


def strings(language):
    with open(os.path.join(SOURCE, "content", f"strings.{language}.json"), encoding="utf-8") as table:
        return json.load(table)


def heard_once_in_order(said, texts):
    """Whether every one of `texts` is in exactly one of the utterances `said`, in the same order."""
    where = []
    for text in texts:
        hits = [i for i, line in enumerate(said) if text in line]
        if len(hits) != 1:
            return False
        where.append(hits[0])
    return where == sorted(where) and len(set(where)) == len(where)


def walk(session, orca, pyatspi, language):
    table = strings(language)
    game = Game(session, pyatspi)
    reader_walk.LAST_GAME[:] = [game]
    session.start_game({"LANGUAGE": "en" if language == "en" else "pt_BR",
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None})
    game.attach()
    game.ears = reader_walk.Ears(pyatspi)
    print(f"=== {language} ===")

    # The first-run form, then the title, then the chapter: every step by keys. On the form and in
    # the settings a value changed by Right or Left is spoken once, with its row's name: in
    # Portuguese the language, to English and back, then the appearance in the settings; in
    # English the appearance on the form, then the sound in the settings.
    wait_for("the first-run form", game.dialog)
    first = wait_for("the form's first row", lambda: getattr(reader_walk.focused(game.app), "name", None))
    wait_for(f"Orca to say the form's first row ('{first}')", lambda: any(line.startswith(first) for line in orca.said()))
    time.sleep(0.5)
    if language == "pt-BR":
        value_change_heard(game, orca, "Right", strings("en")["ui.settings.language"])
        value_change_heard(game, orca, "Left", table["ui.settings.language"])
    else:
        game.walk_to("the appearance row", "Down", lambda role, name: name.startswith(table["ui.settings.appearance"]))
        value_change_heard(game, orca, "Right", table["ui.settings.appearance"])
        value_change_heard(game, orca, "Left", table["ui.settings.appearance"])
    game.keys("End", "Return")
    wait_for("the title menu", lambda: game.dialog() is None and reader_walk.focused(game.app) is not None)
    time.sleep(0.5)
    item = reader_walk.focused(game.app).name
    game.keys("ctrl+comma")
    wait_for("the settings", game.dialog)
    time.sleep(0.5)
    row = "ui.settings.appearance" if language == "pt-BR" else "ui.settings.sound"
    game.walk_to(f"the row '{table[row]}'", "Tab", lambda role, name: name.startswith(table[row] + ", "))
    value_change_heard(game, orca, "Right", table[row])
    value_change_heard(game, orca, "Left", table[row])
    game.keys("Escape")
    wait_for("the title menu again", lambda: game.dialog() is None and
             getattr(reader_walk.focused(game.app), "name", None) == item)
    time.sleep(0.5)

    # The chapter comes up: the reader says where the keys are.
    since = orca.mark()
    game.keys("Return")
    wait_for("the command field", lambda: find_field(game), timeout=30)
    field_name = table["ui.a11y.input"]
    wait_for(f"Orca to say the command field ('{field_name}')",
             lambda: any(line.startswith(field_name) for line in orca.said(since)))
    orca.print_since(since, "the chapter comes up")
    check(True, "entering the chapter, Orca says where the keys are")
    game.wait_ready()

    # A command leaves a save; Ctrl+N asks first, and Orca says the question.
    game.play(["set speed instant"])
    with open(os.path.join(SOURCE, "tests", "walkthroughs", "chapter1.txt")) as script:
        commands = [line.strip() for line in script if line.strip()]
    game.play(commands[:1])
    since = orca.mark()
    game.keys("ctrl+n")
    question = table["ui.confirm.newGame.title"]
    cancel = table["ui.confirm.cancel"]
    wait_for(f"Orca to say the answer it is on ('{cancel}')",
             lambda: any(line.startswith(cancel) for line in orca.said(since)))
    time.sleep(0.5)
    orca.print_since(since, "Ctrl+N")
    check(any(question in line for line in orca.said(since)), f"Ctrl+N: Orca says the question '{question}'")
    game.keys("Escape")
    wait_for("the question to go", lambda: game.dialog() is None)

    # Chapter 1 to its end: what the game announces is each spoken, whole, once, in order.
    game.play(commands[1:-1])
    since = orca.mark()
    heard_since = game.ears.mark()
    game.play(commands[-1:])
    unlocked = table["ui.a11y.achievement"].split("{0}")[0]

    def announced():
        game.ears.pump()
        texts = [e[2] for e in game.ears.events[heard_since:] if e[0] == "shown" and e[1] == "notification"]
        return texts if sum(t.startswith(unlocked) for t in texts) >= 3 else None
    texts = wait_for("the chapter's end announced", announced)
    wait_for("Orca to say the last announcement", lambda: any(texts[-1] in line for line in orca.said(since)))
    time.sleep(1.0)
    orca.print_since(since, f"chapter 1's end, '{commands[-1]}'")
    print("  --- announced ---\n" + "\n".join(f"    '{t}'" for t in texts))
    check(len(set(texts)) == len(texts), "the chapter's end announces each text once")
    check(texts[0].startswith(table["ui.a11y.ravi"] + ": "), "the chapter's end starts with RAVI's words")
    check(heard_once_in_order(orca.said(since), texts),
          f"Orca speaks each of the {len(texts)} announcements of '{commands[-1]}', once, in order")
    return game


def busy_copy(session, orca, pyatspi, game):
    """A second copy started while the first, on its title, does not answer: its window, Wait, and
    the first copy coming back to the front."""
    table = strings("en")
    game.type("menu")
    game.keys("Return")
    wait_for("the title menu", lambda: find_field(game) is None and reader_walk.focused(game.app) is not None)
    item = reader_walk.focused(game.app).name
    first = session.game_process
    os.killpg(first.pid, signal.SIGSTOP)
    since = orca.mark()
    try:
        second = session.start_copy()
        title = table["ui.busyCopy.title"]
        wait_for("the busy-copy window", lambda: any(title in line for line in orca.said(since)), timeout=30)
        wait = table["ui.busyCopy.wait"]
        wait_for("Orca on Wait", lambda: any(line.startswith(wait) for line in orca.said(since)))
        time.sleep(0.5)
        orca.print_since(since, "the busy-copy window")
        since = orca.mark()
        game.keys("Return")
        waiting = table["ui.busyCopy.waiting"].split("{0}")[0]
        wait_for("Orca to say the window's new words", lambda: any(waiting in line for line in orca.said(since)))
        time.sleep(1.0)
        orca.print_since(since, "Wait")
        quit_word = table["ui.busyCopy.quit"]
        check(not any(line.startswith(quit_word) for line in orca.said(since)),
              "Wait: Orca says the window's new words, and the keys stay on Wait")
    finally:
        os.killpg(first.pid, signal.SIGCONT)
    since = orca.mark()
    second.wait(timeout=20)
    wait_for(f"Orca back on the title's item ('{item}')",
             lambda: any(line.startswith(item) for line in orca.said(since)))
    orca.print_since(since, "the first copy comes back")
    check(True, "the game's window takes over and Orca says where the keys are")
    # The keys are the window's indeed: the X server gives it the keyboard focus (keys reach it
    # wherever the pointer is), the next key moves the title's mark, and Orca says where.
    wait_for("the keyboard focus on the game's window", lambda: subprocess.run(
        ["xdotool", "getwindowfocus"], env=session.env, capture_output=True, text=True,
        timeout=5).stdout.strip() == game.window)
    since = orca.mark()
    game.keys("Down")
    wait_for("the title's mark to move by the keys",
             lambda: getattr(reader_walk.focused(game.app), "name", item) not in (item, None))
    moved = reader_walk.focused(game.app).name
    wait_for(f"Orca on the next item ('{moved}')", lambda: any(line.startswith(moved) for line in orca.said(since)))
    orca.print_since(since, "Down on the title")
    check(True, "the keys reach the game's window again")


def value_change_heard(game, orca, key, title):
    """Presses `key` on the row the keys are on, whose name becomes `title` and its new value, and
    checks Orca says that new name once."""
    before = reader_walk.focused(game.app).name
    since = orca.mark()
    game.keys(key)

    def renamed():
        node = reader_walk.focused(game.app)
        name = node.name if node is not None else None
        return name if name and name != before and name.startswith(title + ", ") else None
    now = wait_for(f"'{before}' to change by {key}", renamed)
    try:
        wait_for(f"Orca to say '{now}'", lambda: any(now in line for line in orca.said(since)), timeout=5)
    except Failure:
        pass
    time.sleep(1.0)  # anything said twice is said by now
    orca.print_since(since, f"{key} on '{before}'")
    heard = sum(now in line for line in orca.said(since))
    check(heard == 1, f"{key} changes '{before}' to '{now}', and Orca says it once (said {heard} times)")


def find_field(game):
    return reader_walk.find(game.app, lambda n: "editable" in reader_walk.states(n))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    # Skipped only where Orca is not installed; installed, whatever keeps the walk from running
    # fails it, and says what.
    if not os.path.exists(ORCA):
        skip(f"Orca is not installed ({ORCA}; scripts/setup.sh installs it)")
    missing = reader_walk.missing_tools(game)
    if missing:
        print(f"FAIL: Orca is installed, but {missing}")
        return 1

    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure("the walk took too long")))
    signal.alarm(TOTAL_TIMEOUT)
    session = Session(game)
    orca = None
    try:
        session.start_x()
        session.start_buses()
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        orca = Orca(session)
        orca.wait_ready(START_TIMEOUT)
        import pyatspi
        for language in ("pt-BR", "en"):
            game = walk(session, orca, pyatspi, language)
            if language == "en":
                busy_copy(session, orca, pyatspi, game)
            session.stop_game()
        print("PASS: Orca speaks each setting changed and every announcement of the chapter's end, once, in order, "
              "in both languages")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        # What Orca wrote is in the failure already when it did not come up.
        session.print_logs("x.log", "game.log", *(["orca.err"] if orca is not None and orca.up else []))
        return 1
    finally:
        signal.alarm(0)
        if os.environ.get("HALVANE_ORCA_LOG") and orca is not None:
            shutil.copy(orca.log_path, os.environ["HALVANE_ORCA_LOG"])
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
