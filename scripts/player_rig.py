"""The real player under a private desktop, against the bundled service, for the fault
matrix and the soak: Xvfb, a session bus, the private sound server, private home and
XDG folders, a program folder of its own (a copy of build/app/morvane with a fresh
database), the service started with a standing sign-in so the player signs in as demo
on its own start page, hand-offs through the player's socket, and its state read over
its media-player interface on the session bus.
"""
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
from urllib.parse import quote

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INSTANCE_MARKER = "morvane-player-3f9c51"
RECORD_SEPARATOR = "``````"
FIELD_SEPARATOR = "||||||"
ALBUM = "web_software/get_album_picture.aspx?&vid=1&vsize=40&vtype=1"
MPRIS = ["--dest", "org.mpris.MediaPlayer2.morvane", "--object-path", "/org/mpris/MediaPlayer2"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def descendants(pid):
    """pid and every process under it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, todo = [], [pid]
    while todo:
        p = todo.pop()
        tree.append(p)
        todo.extend(children.get(p, []))
    return tree


def figures(pids):
    """(RSS in MB, open descriptors, threads) summed over pids."""
    rss, fds, threads = 0, 0, 0
    for pid in pids:
        try:
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Threads:"):
                        threads += int(line.split()[1])
            fds += len(os.listdir("/proc/%d/fd" % pid))
        except OSError:
            pass
    return rss / 1024, fds, threads


def record(title, path):
    """One track as a page hands it over: four fields, titles ending in "#<n>"."""
    return FIELD_SEPARATOR.join([title + "#1", title + "#1", path, ALBUM])


def link(records):
    return "morvane:" + quote(RECORD_SEPARATOR.join(records), safe="")


class desktop:
    """Xvfb, a session bus and the private sound server, for the whole run."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="morvane-rig-")
        # Xvfb picks a free display number and tells it through a pipe.
        reader, writer = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0",
                                      "1280x1024x24", "-nolisten", "tcp"],
                                     stderr=subprocess.DEVNULL, pass_fds=(writer,))
        os.close(writer)
        with os.fdopen(reader) as told:
            display = ":" + told.readline().strip()
        # It tells the number once it takes connections.
        os.environ["DISPLAY"] = display
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], stdout=subprocess.PIPE, text=True, check=True)
        address, bus_pid = bus.stdout.split()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.bus_pid = int(bus_pid)
        self.sound = os.path.join(self.dir, "sound")
        subprocess.run([os.path.join(ROOT, "scripts", "sound-server"), "start", self.sound],
                       check=True, stdout=subprocess.DEVNULL)
        os.environ["PULSE_SERVER"] = "unix:" + self.sound + "/native"

    def stop(self):
        subprocess.run([os.path.join(ROOT, "scripts", "sound-server"), "stop", self.sound],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except OSError:
            pass
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class service:
    """The bundled service on a fixed port, so it can go down and come back there."""

    def __init__(self, build, port, extra=(), log=None):
        self.command = [os.path.join(build, "service", "morvane-service"), "--listen",
                        "127.0.0.1:%d" % port, "--sign-in", "demo:demo"] + list(extra)
        self.base = "http://127.0.0.1:%d" % port
        self.log = log
        self.process = None

    def start(self):
        out = open(self.log, "a") if self.log else subprocess.DEVNULL
        for _ in range(50):
            self.process = subprocess.Popen(self.command, stdout=subprocess.PIPE, stderr=out,
                                            text=True)
            if "listening on" in self.process.stdout.readline():
                return
            self.process.wait()
            time.sleep(0.1)
        raise RuntimeError("the service did not start: %s" % " ".join(self.command))

    def stop(self, sig=signal.SIGTERM):
        if self.process and self.process.poll() is None:
            self.process.send_signal(sig)
            self.process.wait()
        self.process = None


class player:
    """The assembled player in a program folder and home of its own."""

    def __init__(self, build, base, work, name="player"):
        self.build = build
        self.dir = os.path.join(work, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        self.app = os.path.join(self.dir, "app")
        os.makedirs(os.path.join(self.app, "config"))
        shutil.copy(os.path.join(build, "app", "morvane"), self.app)
        shutil.copy(os.path.join(build, "app", "config", "morvane.x"),
                    os.path.join(self.app, "config"))
        for part in ("pics", "com", "font"):
            os.symlink(os.path.join(build, "app", part), os.path.join(self.app, part))
        home = os.path.join(self.dir, "home")
        self.env = dict(os.environ, HOME=home, MORVANE_TOOL_BASE=base, MORVANE_WEB_BASE=base,
                        MORVANE_PROBE_A=base, MORVANE_PROBE_B=base)
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            self.env[key] = os.path.join(home, key.lower())
            os.makedirs(self.env[key], mode=0o700, exist_ok=True)
        flags = "--disable-gpu" + (" --no-sandbox" if os.getuid() == 0 else "")
        self.env["QTWEBENGINE_CHROMIUM_FLAGS"] = flags
        self.process = None
        self.output = os.path.join(self.dir, "output.txt")

    @property
    def database(self):
        return os.path.join(self.app, "config", "morvane.x")

    @property
    def log_file(self):
        return os.path.join(self.app, "debug.info.txt")

    def start(self):
        with open(self.output, "a") as out:
            self.process = subprocess.Popen([os.path.join(self.app, "morvane")], env=self.env,
                                            stdout=out, stderr=subprocess.STDOUT)

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def hand_off(self, text, patience=30.0):
        """Delivers text through the hand-off socket; seconds until it was answered."""
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], INSTANCE_MARKER)
        deadline = time.time() + patience
        data = text.encode()
        while True:
            try:
                with socket.socket(socket.AF_UNIX) as s:
                    s.settimeout(max(0.1, deadline - time.time()))
                    s.connect(path)
                    began = time.time()
                    s.sendall(struct.pack("<I", len(data)) + data)
                    if s.recv(1):
                        return time.time() - began
            except OSError:
                pass
            if time.time() > deadline:
                return None
            time.sleep(0.1)

    def hand_off_link(self, records, timeout=30):
        """Hands tracks over the way a browser does: a second start with a morvane: link."""
        done = subprocess.run([os.path.join(self.app, "morvane"), link(records)], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout)
        return done.returncode

    def mpris(self, interface, name, timeout=10):
        """A property over the session bus: (value text, seconds to answer), or (None, s)."""
        began = time.time()
        try:
            done = subprocess.run(
                ["gdbus", "call", "--session", "--timeout", str(timeout)] + MPRIS +
                ["--method", "org.freedesktop.DBus.Properties.Get",
                 "org.mpris.MediaPlayer2" + interface, name],
                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                timeout=timeout + 5)
        except subprocess.TimeoutExpired:
            return None, time.time() - began
        answered = time.time() - began
        return (done.stdout.strip() if done.returncode == 0 else None), answered

    def status(self):
        value = self.mpris(".Player", "PlaybackStatus")[0] or ""
        return value.split("'")[1] if value.count("'") >= 2 else value

    def title(self):
        value = self.mpris(".Player", "Metadata")[0] or ""
        key = "'xesam:title': <'"
        at = value.find(key)
        return value[at + len(key):value.find("'>", at)] if at >= 0 else ""

    def quit(self, patience=20):
        """Asks the player to end over the bus (it writes its lists back) and waits."""
        deadline = time.time() + patience
        # A player still starting is not on the bus yet: ask again until it hears.
        while self.alive() and time.time() < deadline:
            asked = subprocess.run(["gdbus", "call", "--session", "--timeout", "5"] + MPRIS +
                                   ["--method", "org.mpris.MediaPlayer2.Quit"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if asked.returncode == 0:
                break
            time.sleep(0.5)
        try:
            self.process.wait(max(0.1, deadline - time.time()))
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill(self):
        if self.process is None:
            return
        for pid in descendants(self.process.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.process.wait()

    def log_lines(self):
        try:
            with open(self.log_file, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\r\n") for line in f]
        except OSError:
            return []

    def boxes(self):
        """Texts of the error boxes shown so far, from the player's log."""
        marker = "  error box: "
        return [line.split(marker, 1)[1] for line in self.log_lines() if marker in line]

    def windows(self):
        """Titles of the player's windows shown on the display."""
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                               str(self.process.pid), "--name", "."],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        titles = []
        for window in done.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True).stdout.strip()
            titles.append(name)
        return titles

    def answer_boxes(self):
        """Does what a user does with the boxes on the screen: presses Enter on each
        (its default button). Returns how many were answered."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^morvane$"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True).stdout.split()
        for window in found:
            subprocess.run(["xdotool", "windowfocus", window], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return len(found)

    def rows(self, table):
        """Rows of a play list table read with the sqlite3 program, or None."""
        done = subprocess.run(["sqlite3", "-cmd", ".timeout 5000", self.database,
                               "select music_title_english from %s order by id;" % table],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return done.stdout.split("\n")[:-1] if done.returncode == 0 else None

    def seed(self, table, titles, path):
        values = ",".join("('%s','%s','%s','%s')" % (t, t, path, ALBUM) for t in titles)
        subprocess.run(["sqlite3", self.database], check=True, text=True,
                       input="insert into %s (music_title_english, music_title_chinese, "
                       "music_url, album_url) values %s;" % (table, values))


def wait_until(check, seconds, step=0.25):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = check()
        if value:
            return value
        time.sleep(step)
    return check()
