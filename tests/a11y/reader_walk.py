#!/usr/bin/env python3
"""The game as a screen reader meets it, end to end.

Starts its own X server (Xvfb), session bus and accessibility bus, runs the game on them with Qt's
accessibility bridge on, and walks what assistive technology reads: the first-run form as a dialog
whose rows read title and value, a setting changed by keys, the title menu's focused item and its
language switch, the skills, achievements and settings panels opened and closed by keys (with a
tab switched inside the settings), the menu bar walked by keys on the title and in play (F10, About,
Escape, a menu's letter), a confirmation whose answers are push buttons, confirmed by keys, and
chapter 1 played to its end, whose achievements are each announced. Where the keys move the
reader, a focus event must name the object reached. Prints the walk as it goes, with what the
reader hears.

Usage: reader_walk.py PATH_TO_GAME
Exits 0 when every check holds, 1 when one fails, 77 (skipped) when the tools are missing.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAST_GAME = []
STEP_TIMEOUT = 20.0   # seconds for any one thing to show up
TOTAL_TIMEOUT = 420   # seconds for the whole walk


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print(f"  ok: {message}")


def wait_for(what, probe, timeout=STEP_TIMEOUT, interval=0.1):
    """Polls `probe` until it returns something true; fails after `timeout` seconds."""
    end = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < end:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the tree changes under our feet while the game redraws
            last_error = error
        time.sleep(interval)
    raise Failure(f"timed out waiting for {what}" + (f" ({last_error})" if last_error else ""))


class Session:
    """The X server, the buses and the game, each in a process group of its own."""

    def __init__(self, game):
        self.game = game
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="halvane-reader-")
        self.env = dict(os.environ)

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def start_x(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                   pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.home, "x.log"), "w"))
        os.close(write)
        number = b""
        end = time.monotonic() + STEP_TIMEOUT
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failure("Xvfb gave no display")
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def start_buses(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("the session bus gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self.start([LAUNCHER, "--launch-immediately"], env=self.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def accessibility_bus():
            reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                   env=self.env, capture_output=True, timeout=5)
            return reply.returncode == 0 and b"unix:" in reply.stdout
        wait_for("the accessibility bus", accessibility_bus)
        # Assistive technology is present: toolkits that ask are told so.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:IsEnabled", "variant:boolean:true"],
                       env=self.env, capture_output=True, timeout=5)

    def start_game(self, overrides=None):
        """Starts the game with a fresh home; `overrides` changes its environment (None removes)."""
        env = dict(self.env)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "LANG": "C.UTF-8",
            "LANGUAGE": "pt_BR",
        })
        for key, value in (overrides or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        shutil.rmtree(env["HOME"] + "/config", ignore_errors=True)
        shutil.rmtree(env["HOME"] + "/data", ignore_errors=True)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.log = open(os.path.join(self.home, "game.log"), "a")
        self.game_env = env
        self.game_process = self.start([self.game], env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def start_copy(self):
        """Starts another copy of the game beside the one running, on the same saves."""
        return self.start([self.game], env=self.game_env, stdout=self.log, stderr=subprocess.STDOUT)

    def stop_game(self):
        """Ends the game started last, as its window's close would."""
        process = self.game_process
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=10)
        self.processes.remove(process)

    def print_logs(self, *names):
        """The end of each log named, as far as it was written."""
        for name in names:
            try:
                with open(os.path.join(self.home, name), errors="replace") as log:
                    print(f"--- {name} ---\n" + log.read()[-3000:])
            except OSError:
                pass

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(timeout=5)
        shutil.rmtree(self.home, ignore_errors=True)


# ---- What a reader reads ----

def states(node):
    return {s.value_nick for s in node.getState().getStates()}


def describe(node):
    shown = sorted(states(node) & {"focused", "is-default", "modal", "checked", "selected", "disabled"})
    text = f"[{node.getRoleName()}] '{node.name}'"
    if node.description:
        text += f" ({node.description})"
    if shown:
        text += " {" + ", ".join(shown) + "}"
    return text


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(node, depth=0, limit=12):
    """Every showing node under `node`, depth first, with its depth."""
    yield node, depth
    if depth >= limit:
        return
    for child in children(node):
        if "showing" in states(child) or child.getRoleName() in ("dialog", "application"):
            yield from walk(child, depth + 1, limit)


def dump(node, title):
    print(f"--- {title} ---")
    for each, depth in walk(node):
        if each.name or each.getRoleName() in ("dialog", "push button", "heading"):
            print("  " * depth + describe(each))


def find(node, predicate):
    for each, _ in walk(node):
        if predicate(each):
            return each
    return None


def focused(node):
    return find(node, lambda n: "focused" in states(n) and n.getRoleName() != "frame")


class Ears:
    """The events a screen reader listens to: focus moves, name changes and objects shown, kept in
    order."""

    def __init__(self, pyatspi):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.events = []
        pyatspi.Registry.registerEventListener(self.hear, "focus:", "object:state-changed:focused",
                                               "object:state-changed:showing",
                                               "object:property-change:accessible-name")

    def hear(self, event):
        if event.type.startswith("object:state-changed:") and event.detail1 != 1:
            return
        if "accessible-name" in event.type:
            kind = "name"
        elif "showing" in event.type:
            kind = "shown"
        else:
            kind = "focus"
        try:
            role, name = event.source.getRoleName(), event.source.name
        except Exception:
            role, name = None, None
        if kind == "shown" and role != "notification":
            return  # of everything that shows, only what is announced
        self.events.append((kind, role, name, event.source))

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)

    def mark(self):
        self.pump()
        return len(self.events)

    def print_since(self, since, title):
        """What the reader heard since `since`, one event a line."""
        self.pump()
        print(f"  --- the reader hears ({title}) ---")
        for kind, role, name, _ in self.events[since:]:
            if name:
                print(f"    {kind}: [{role}] '{name}'")

    def wait(self, what, since, kind, test, timeout=STEP_TIMEOUT):
        """The first event of `kind` after `since` whose source passes `test`."""
        def probe():
            self.pump()
            for event in self.events[since:]:
                if event[0] == kind and event[2] is not None and test(event):
                    return event
            return None
        return wait_for(what, probe, timeout=timeout)


class Game:
    def __init__(self, session, pyatspi):
        self.session = session
        self.pyatspi = pyatspi
        self.app = None
        self.window = None
        self.ears = None

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.name.lower() == "halvane":
                return app
        return None

    def attach(self):
        self.app = wait_for("the game on the accessibility bus", self.find_app)
        pid = self.session.game_process.pid
        found = wait_for("the game's window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.session.env,
            capture_output=True, text=True, timeout=5).stdout.split())
        self.window = found[-1]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.session.env,
                       capture_output=True, timeout=5)
        # The display answers before anything is sent to it.
        wait_for("the display", lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env=self.session.env,
                                                       capture_output=True, timeout=5).returncode == 0)
        # The pointer rests in a corner, off every row: only the keys move the selection.
        subprocess.run(["xdotool", "mousemove", "0", "0"], env=self.session.env, capture_output=True, timeout=5)

    def keys(self, *names):
        for name in names:
            subprocess.run(["xdotool", "key", "--delay", "60", name], env=self.session.env, check=True, timeout=5)
            time.sleep(0.15)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.session.env, check=True, timeout=10)

    def chips(self):
        """The suggestion chips under the command line: shown only while nothing is being played."""
        field = find(self.app, lambda n: "editable" in states(n))
        terminal = field.parent.parent if field is not None and field.parent is not None else None
        if terminal is None:
            return []
        return [n for n, _ in walk(terminal) if n.getRoleName() == "push button"]

    def wait_ready(self):
        wait_for("the game to finish playing its lines", self.chips, timeout=30)

    def dialog(self):
        return find(self.app, lambda n: n.getRoleName() == "dialog")

    def focus_named(self, what, test):
        def probe():
            node = focused(self.app)
            return node if node is not None and test(node) else None
        return wait_for(what, probe)

    def heard_focus(self, what, keys, test):
        """Presses `keys` and waits for a focus event on an object that passes `test`
        (given the role and the name); returns (role, name)."""
        since = self.ears.mark()
        self.keys(*keys)
        event = self.ears.wait(what, since, "focus", lambda e: bool(e[2]) and test(e[1], e[2]))
        return event[1], event[2]

    def walk_to(self, what, key, test, limit=8):
        """Presses `key` until the reader's focus is on an object that passes `test` (given the
        role and the name), hearing every step."""
        node = focused(self.app)
        now = (node.getRoleName(), node.name) if node is not None else (None, None)
        for _ in range(limit):
            if now[1] is not None and test(*now):
                return now
            now = self.heard_focus(f"a step towards {what}", [key], lambda r, n: True)
            print(f"    {key}: [{now[0]}] '{now[1]}'")
        raise Failure(f"{what} was not reached with {key}")

    def menu_letter(self, index):
        """The letter that opens the menu bar's menu number `index` with Alt."""
        bar = find(self.app, lambda n: n.getRoleName() == "menu bar")
        menu = bar.getChildAtIndex(index)
        action = menu.queryAction()
        binding = action.getKeyBinding(0) if action.nActions else ""
        letter = binding.replace("<Alt>", "").replace("Alt+", "").strip()[-1:].lower()
        if not letter.isalnum():
            raise Failure(f"the menu '{menu.name}' has no letter ({binding!r})")
        return menu.name, letter

    def menu_walk(self, where, back):
        """F10 opens the first menu on About, Return shows the about box, Escape closes it; Alt and
        a menu's letter open that menu and Escape closes it. The reader hears each step and comes
        back to the object that passes `back` (given the role and the name)."""
        since = self.ears.mark()
        role, name = self.heard_focus("the first menu's first item", ["F10"], lambda r, n: r == "menu item")
        check(True, f"{where}: F10 opens the first menu; the reader hears: [{role}] '{name}'")
        role, name = self.heard_focus("the about box's button", ["Return"], lambda r, n: r == "push button")
        check(True, f"{where}: Return shows the about box; the reader hears: [{role}] '{name}'")
        role, name = self.heard_focus("the focus back from the about box", ["Escape"], back)
        check(True, f"{where}: Escape closes the about box; the reader is back on: [{role}] '{name}'")
        title, letter = self.menu_letter(1)
        role, name = self.heard_focus(f"the menu '{title}' open", [f"alt+{letter}"], lambda r, n: r in ("menu", "menu item"))
        check(True, f"{where}: Alt+{letter.upper()} opens '{title}'; the reader hears: [{role}] '{name}'")
        role, name = self.heard_focus("the focus back from the menu", ["Escape"], back)
        check(True, f"{where}: Escape closes the menu; the reader is back on: [{role}] '{name}'")
        self.ears.print_since(since, f"the menu bar by keys, {where}")
        check(len([n for n, _ in walk(self.app) if "focused" in states(n) and n.getRoleName() != "frame"]) == 1,
              f"{where}: one object reads as focused")

    def play(self, commands):
        """Types each command, waiting for the game to finish playing before the next."""
        for command in commands:
            self.type(command)
            self.keys("Return")
            time.sleep(0.3)
            self.wait_ready()

    def panel_and_back(self, keys, what, field):
        """Opens a panel by `keys`, hears the focus go into it, closes it by Escape and hears the
        focus come back to the command field."""
        role, name = self.heard_focus(f"a focus event in the {what}", keys,
                                      lambda r, n: n != field.name and r != "text")
        check(True, f"{'+'.join(keys)} opens the {what} and the reader hears: [{role}] '{name}'")
        role, name = self.heard_focus("the focus back on the command field", ["Escape"],
                                      lambda r, n: n == field.name)
        check(True, f"Escape closes the {what}; the reader is back on: [{role}] '{name}'")


def run(session):
    import pyatspi
    game = Game(session, pyatspi)
    LAST_GAME.append(game)
    game.attach()
    game.ears = Ears(pyatspi)

    # The first-run form: a modal dialog whose rows read their title and value.
    form = wait_for("the first-run form as a dialog", game.dialog)
    dump(form, "first-run form")
    check("modal" in states(form), f"the first-run form is a modal dialog: {describe(form)}")
    first = game.focus_named("the reader's focus on the first row", lambda n: n.getRoleName() == "push button")
    check(", " in first.name, f"the focused row reads its title and value: {describe(first)}")

    # A setting changed by keys: Down moves the reader's focus, Right changes the value it reads.
    game.keys("Down")
    row = game.focus_named("the reader's focus on the next row", lambda n: n.name != first.name)
    before = row.name
    title = before.split(", ")[0]
    check(row.getRoleName() == "push button", f"Down moves the reader to the next row: {describe(row)}")
    game.keys("Right")
    changed = wait_for("the row to read its new value",
                       lambda: (lambda n: n if n.name.startswith(title + ", ") and n.name != before else None)(
                           focused(game.app)))
    check(True, f"Right changes the value the reader hears: '{before}' -> '{changed.name}'")

    # Down to the start row and Return: the title screen, whose selected item is the focus.
    game.keys("End", "Return")
    main = game.focus_named("the title menu's selected item", lambda n: n.getRoleName() == "push button"
                            and game.dialog() is None)
    dump(game.app, "title screen")
    check(True, f"the title menu's selected item has the reader's focus: {describe(main)}")
    game.keys("Down")
    moved = game.focus_named("the next menu item", lambda n: n.name != main.name)
    check(True, f"Down moves the reader along the menu: {describe(moved)}")
    main_name = main.name  # the rows are built again when the language changes
    game.keys("Up")
    game.focus_named("the main item again", lambda n: n.name == main_name)

    # The language switch: Right on the language item is heard on the language now in use.
    game.walk_to("the language item", "Up", lambda r, n: r == "radio button")
    language = game.focus_named("the language item", lambda n: n.getRoleName() == "radio button")
    check("checked" in states(language), f"the reader is on the language in use: {describe(language)}")
    for step in ("to the other language", "back"):
        before = language.name
        since = game.ears.mark()
        role, name = game.heard_focus(f"the language switch {step}", ["Right"],
                                      lambda r, n: r == "radio button" and n != before)
        language = game.focus_named("the new language", lambda n: n.name == name)
        check("checked" in states(language), f"Right switches the language {step}; the reader hears: "
                                             f"[{role}] '{name}' {describe(language)}")
        time.sleep(0.5)
        game.ears.pump()
        renamed = [e[2] for e in game.ears.events[since:] if e[0] == "name"]
        check(len(renamed) <= 10, f"the rebuilt menu renames only what the reader can see: {renamed}")
    game.walk_to("the main item", "Down", lambda r, n: n == main_name)
    game.menu_walk("on the title", lambda r, n: n == main_name)
    game.keys("Return")

    # A command in the first chapter leaves a save; back at the title, a new game asks first.
    field = wait_for("the command field", lambda: find(game.app, lambda n: "editable" in states(n)), timeout=30)
    check(True, f"the chapter starts; the command field: {describe(field)}")
    game.wait_ready()

    # Skills, achievements and settings come with the reader's focus and give it back.
    game.panel_and_back(["ctrl+j"], "skills", field)
    game.panel_and_back(["ctrl+k"], "achievements", field)
    game.menu_walk("in play", lambda r, n: n == field.name)
    role, row = game.heard_focus("a settings row", ["ctrl+comma"], lambda r, n: r == "push button")
    check(True, f"Ctrl+, opens the settings on: [{role}] '{row}'")
    role, row = game.heard_focus("the next tab's first row", ["Tab"], lambda r, n: r == "push button" and n != row)
    check(True, f"Tab moves the reader to the next tab's first row: [{role}] '{row}'")
    title = row.split(", ")[0]
    since = game.ears.mark()
    game.keys("Right")
    renamed = game.ears.wait("the row to read its new value", since, "name",
                             lambda e: e[2].startswith(title + ", ") and e[2] != row)
    check("focused" in states(renamed[3]), f"Right changes the focused row: '{row}' -> '{renamed[2]}'")
    game.keys("Left")
    role, name = game.heard_focus("the focus back on the command field", ["Escape"], lambda r, n: n == field.name)
    check(True, f"Escape closes the settings; the reader is back on: [{role}] '{name}'")
    game.type("1")
    game.keys("Return")
    wait_for("the answer to be played out", lambda: find(game.app, lambda n: n.name.startswith("[2/3]")), timeout=30)
    game.wait_ready()
    game.type("menu")
    game.keys("Return")
    item = game.focus_named("the title menu again", lambda n: n.getRoleName() == "push button")
    print(f"  back at the title: {describe(item)}")
    game.keys("Down")
    fresh_item = game.focus_named("the new-game item", lambda n: n.name != item.name)
    check(True, f"the reader is on the new-game item: {describe(fresh_item)}")
    game.keys("Return")
    question = wait_for("the confirmation dialog", game.dialog)
    dump(question, "confirmation")
    buttons = [n for n, _ in walk(question) if n.getRoleName() == "push button" and n.name]
    answers = [b for b in buttons if "is-default" in states(b)]
    check(len(answers) == 1, f"one answer is the default push button: {describe(answers[0]) if answers else '-'}")
    cancel = answers[0]
    check("focused" in states(cancel), "the default answer has the reader's focus")
    game.keys("Right")
    ok = game.focus_named("the other answer", lambda n: n.getRoleName() == "push button" and n.name != cancel.name)
    check("is-default" in states(ok), f"Right makes the other answer the default: {describe(ok)}")
    game.keys("Return")
    wait_for("the confirmation to close", lambda: game.dialog() is None)
    check(True, "Return answers the question and the dialog goes")
    fresh = wait_for("the chapter started over", lambda: find(game.app, lambda n: n.name.startswith("[1/3]")
                                                              and "showing" in states(n)), timeout=30)
    check(True, f"the answer ran: the chapter starts over at '{fresh.name}'")

    # Chapter 1 to its end, quickly: its ending unlocks three achievements at once, and the reader
    # hears each of them, whole, once, in order.
    game.wait_ready()
    game.play(["set speed instant"])
    with open(os.path.join(SOURCE, "tests", "walkthroughs", "chapter1.txt")) as script:
        commands = [line.strip() for line in script if line.strip()]
    game.play(commands[:-1])
    prefixes = []
    for language in ("en", "pt-BR"):
        with open(os.path.join(SOURCE, "content", f"strings.{language}.json")) as table:
            prefixes.append(json.load(table)["ui.a11y.achievement"].split("{0}")[0])
    since = game.ears.mark()
    game.play(commands[-1:])

    def achievements():
        game.ears.pump()
        heard = [e[2] for e in game.ears.events[since:] if e[0] == "shown" and e[1] == "notification" and e[2]
                 and any(e[2].startswith(p) for p in prefixes)]
        return heard if len(heard) >= 3 else None
    wait_for("three achievements announced", achievements)
    time.sleep(1.0)
    game.ears.print_since(since, f"chapter 1's end, '{commands[-1]}'")
    heard = achievements()
    check(len(heard) == 3 and len(set(heard)) == 3,
          f"the ending's three achievements are each heard once: {heard}")


def missing_tools(game):
    """What of the game, the X server, the buses, xdotool and pyatspi is not here; None when all is."""
    if not os.access(game, os.X_OK):
        return f"{game} is not built"
    for tool in ("Xvfb", "dbus-daemon", "dbus-send", "xdotool"):
        if not shutil.which(tool):
            return f"{tool} is missing (scripts/setup.sh installs it)"
    if not os.access(LAUNCHER, os.X_OK):
        return "at-spi2-core is missing (scripts/setup.sh installs it)"
    try:
        import gi  # noqa: F401  (pyatspi's own dependency)
        import importlib.util
        if importlib.util.find_spec("pyatspi") is None:
            raise ImportError("pyatspi")
    except ImportError:
        return "python3-pyatspi is missing (scripts/setup.sh installs it)"
    return None


def require_tools(game):
    """Skips unless `game` is built and the X server, the buses, xdotool and pyatspi are here."""
    missing = missing_tools(game)
    if missing:
        skip(missing)


def play_session(game, run, passed, too_long, on_failure=None):
    """Starts X, the buses and the game, hands the session to `run`, and stops them all; a Failure
    prints its reason, `on_failure`'s account and the logs. Returns the exit code."""
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure(too_long)))
    signal.alarm(TOTAL_TIMEOUT)
    session = Session(game)
    try:
        session.start_x()
        session.start_buses()
        # The reader's side connects to the buses named in the environment.
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        session.start_game()
        run(session)
        print(f"PASS: {passed}")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        if on_failure:
            on_failure()
        session.print_logs("x.log", "game.log")
        return 1
    finally:
        signal.alarm(0)
        session.stop()


def dump_last_game():
    if os.environ.get("HALVANE_WALK_DEBUG") and LAST_GAME:
        try:
            dump(LAST_GAME[0].app, "the game when it failed")
        except Exception as error:
            print(f"(no dump: {error})")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    require_tools(game)
    return play_session(game, run, "a screen reader hears every move, can change a setting and answer a confirmation",
                        "the walk took too long", dump_last_game)


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main())
