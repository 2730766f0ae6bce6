#!/usr/bin/env python3
"""Kill test of the real program: type into the real window, kill -9 at random moments,
start again, restore, and finally save; the saved bytes must be exactly the text typed, less
only what the last moments before each kill could not reach the recovery file.

Usage: kill_recovery_test.py <penlark binary> [rounds] [display number] [first-place-taken]
With "first-place-taken", a folder holds the recovery file's name beside the settings from the
start: the text must be kept in, and come back from, the next place (the temporary folder).
Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def log(*parts):
    print(*parts, flush=True)


class Session:
    def __init__(self, binary, display, root, first_place_taken=False):
        self.binary = binary
        self.display = display
        self.root = root
        self.program_dir = os.path.join(root, "program")
        self.home = os.path.join(root, "home")
        os.makedirs(self.program_dir)
        os.makedirs(self.home)
        self.exe = os.path.join(self.program_dir, "penlark")
        shutil.copy2(binary, self.exe)
        self.temporary = os.path.join(root, "tmp")
        os.makedirs(self.temporary)
        self.first_place_taken = first_place_taken
        if first_place_taken:
            os.makedirs(os.path.join(self.program_dir, ".penlark-recovery"))
        self.env = dict(os.environ, DISPLAY=f":{display}", HOME=self.home, TMPDIR=self.temporary,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_RUNTIME_DIR=os.path.join(root, "xdg"),
                        ASAN_OPTIONS="detect_leaks=0")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        # The keystroke backup on: rewritten at every key, it witnesses what the program
        # received, so a key the typing tool failed to deliver is not taken for lost text.
        with open(os.path.join(self.program_dir, "setting.ini"), "wb") as ini:
            ini.write("[软件设置]\r\n高度=838\r\n宽度=1119\r\n自动保存=真\r\n".encode("gb18030"))
        self.env.pop("QT_QPA_PLATFORM", None)
        self.process = None

    def xdo(self, *args, check=True, timeout=30):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {args}: {result.stderr.strip()}")
        return result.stdout.strip()

    def find(self, name, timeout=30.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = self.xdo("search", "--onlyvisible", "--name", name, check=False)
            if out:
                return out.split()[-1]
            time.sleep(0.2)
        raise RuntimeError(f"no window named {name!r}")

    def find_answering_notices(self, name, timeout=60.0):
        """Start-up may show more than one notice before the window appears (a slow machine
        shows them late): each is answered with Return until the window of that name shows."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = self.xdo("search", "--onlyvisible", "--name", name, check=False)
            if out:
                return out.split()[-1]
            box = self.xdo("search", "--onlyvisible", "--name", "^Penlark$", check=False)
            if box:
                subprocess.run(["xdotool", "windowfocus", "--sync", box.split()[-1]], env=self.env,
                               capture_output=True, timeout=5)
                subprocess.run(["xdotool", "key", "Return"], env=self.env, capture_output=True, timeout=5)
            time.sleep(0.3)
        raise RuntimeError(f"no window named {name!r}")

    def start(self):
        self.stderr = open(os.path.join(self.root, "stderr.log"), "ab")
        self.process = subprocess.Popen([self.exe], cwd=self.program_dir, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def recovery_files(self):
        """Every copy's recovery file (".penlark-recovery", ".penlark-recovery-2", ...), in
        every place it may be kept."""
        found = []
        for top in (self.program_dir, self.home, self.temporary):
            for folder, _, files in os.walk(top):
                found += [os.path.join(folder, f) for f in files
                          if f == ".penlark-recovery" or (f.startswith(".penlark-recovery-") and not f.endswith(".lock"))]
        if self.first_place_taken:
            misplaced = [f for f in found if not f.startswith(self.temporary)]
            if misplaced:
                raise AssertionError(f"recovery kept where its name is taken: {misplaced}")
        return found

    def type(self, text):
        """xdotool lends a spare key to each Chinese character and takes it back after the
        delay; the program must have read the key by then, also when it runs slowly under the
        sanitizers."""
        run = ""
        for character in text + "\0":
            if character.isascii() and character != "\0":
                run += character
                continue
            if run:
                self.xdo("type", "--delay", "60", run)
                run = ""
            if character != "\0":
                self.xdo("type", "--delay", "250", character)

    def press(self, name, *keys, timeout=30.0):
        """Gives the window of that name the focus and presses the keys in it."""
        for _ in range(20):
            window = self.find(name, timeout)
            focused = subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env,
                                     capture_output=True, timeout=5).returncode == 0
            if focused and subprocess.run(["xdotool", "key", *keys], env=self.env,
                                          capture_output=True).returncode == 0:
                return
            time.sleep(0.3)
        raise RuntimeError(f"could not press {keys} in {name!r}")

    def click(self, window, x, y):
        self.xdo("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.15)
        self.xdo("click", "1")


def read_text(path):
    return open(path, "rb").read().decode("gb18030").replace("\r\n", "\n")


def recovered_text(path):
    data = open(path, "rb").read()
    head, _, text = data.partition(b"\r\n\r\n")
    assert head.startswith(b"Penlark recovery 1"), head[:40]
    return text.decode("gb18030").replace("\r\n", "\n")


ALPHABET = list("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏，。") + list("abcdefghijklmnopqrstuvwxyz0123456789 ")


def main():
    if len(sys.argv) < 2:
        log(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    display = int(sys.argv[3]) if len(sys.argv) > 3 else 119
    first_place_taken = len(sys.argv) > 4 and sys.argv[4] == "first-place-taken"
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        log("Xvfb or xdotool missing: skipped")
        return SKIP
    seed = int(os.environ.get("PENLARK_KILL_SEED", str(int(time.time()))))
    rng = random.Random(seed)
    log(f"seed {seed}, {rounds} kills")

    root = tempfile.mkdtemp(prefix="penlark-kill-")
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    session = Session(binary, display, root, first_place_taken)
    title = "杀进程测试"
    expected = title + "\n"  # what the editor must hold, as the widget shows it
    losses = []
    undelivered = 0
    backup = os.path.join(session.program_dir, title + ".txt")
    try:
        for round_number in range(rounds + 1):
            session.start()
            files = session.recovery_files() if round_number > 0 else []
            if len(files) > 1:
                raise AssertionError(f"round {round_number}: recovery files {files}")
            if round_number > 0:
                received = read_text(backup)
                undelivered += len(expected) - len(received)
                # Killed within the first moment of a session, nothing was written yet.
                recovered = recovered_text(files[0]) if files else title + "\n"
                if not received.startswith(recovered):
                    raise AssertionError(f"recovered text is not what the program had:\n{recovered!r}\n{received!r}")
                lost = len(received) - len(recovered)
                losses.append(lost)
                log(f"kill {round_number}: the program had {len(received)} characters, recovered {len(recovered)}, "
                    f"lost {lost}")
                expected = recovered
            if files:
                session.press("^Penlark$", "Return")
                # The restored session's backup keeps the killed one's file aside and says so.
                try:
                    session.press("^Penlark$", "Return", timeout=3)
                except RuntimeError:
                    pass
            main_window = session.find_answering_notices("Penlark5")
            time.sleep(0.8)
            if not files:
                session.click(main_window, 300, 24)
                time.sleep(0.5)
                session.type(title)
                time.sleep(0.3)
                session.click(main_window, 630, 24)
                time.sleep(0.5)
            else:
                # Below the last line of the restored text: the caret goes to its end.
                session.click(main_window, 500, 650)
                session.xdo("key", "ctrl+End")
            if round_number == rounds:
                break
            # Type in small pieces and kill at a random moment: sometimes right after the
            # recovery file was written, sometimes just before it would be.
            deadline = time.time() + rng.uniform(0.3, 5.0)
            while time.time() < deadline:
                # No character twice in a row: xdotool may merge a repeated key.
                piece = ""
                for _ in range(rng.randint(1, 4)):
                    previous = (expected + piece)[-1]
                    piece += rng.choice([c for c in ALPHABET if c != previous])
                session.type(piece)
                expected += piece
                if rng.random() < 0.1:
                    time.sleep(rng.uniform(0.0, 2.0))
            session.kill()

        # Save the restored session through the save dialog, under the proposed name.
        session.type("终")
        time.sleep(0.3)
        expected += "终"
        save_button = session.find("Penlark5")
        session.click(save_button, 630, 24)
        session.find("Save|保存|另存", timeout=20)
        time.sleep(0.5)
        # The proposed name is selected in the name box: a new name replaces it.
        session.press("Save|保存|另存", "ctrl+a")
        session.type("saved-by-kill-test.txt")
        session.press("Save|保存|另存", "Return")
        time.sleep(1.5)
        saved = None
        for top in (session.program_dir, session.home):
            for folder, _, files in os.walk(top):
                if "saved-by-kill-test.txt" in files:
                    saved = os.path.join(folder, "saved-by-kill-test.txt")
        if saved is None:
            raise AssertionError("the save wrote no file")
        data = open(saved, "rb").read()
        want = read_text(backup).replace("\n", "\r\n").encode("gb18030")
        if data != want or not data.decode("gb18030").replace("\r\n", "\n").startswith(expected[:-1]):
            raise AssertionError(f"saved bytes differ:\n{data!r}\n{want!r}\n{expected!r}")
        log(f"saved {len(data)} bytes, exactly the text recovered and typed after it")
        log(f"most text lost at one kill: {max(losses) if losses else 0} characters "
            f"(losses {losses}; typing about ten characters a second; "
            f"{undelivered} characters the typing tool failed to deliver)")
        if session.recovery_files():
            raise AssertionError("the recovery file outlived the save")
        return 0
    except Exception:
        shot = os.environ.get("PENLARK_KILL_SCREENSHOT")
        if shot:
            subprocess.run(["import", "-window", "root", shot], env=session.env)
            names = session.xdo("search", "--name", ".", check=False)
            for window in names.split():
                log("window", window, session.xdo("getwindowname", window, check=False))
        log(open(os.path.join(root, "stderr.log"), "rb").read().decode("utf-8", "replace")[-3000:])
        if session.process and session.process.poll() is not None:
            log(f"the program ended by itself with {session.process.returncode}")
        raise
    finally:
        if session.process and session.process.poll() is None:
            session.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    # A step the typing tool or the X server lost on a busy machine (a window that did not
    # show in time, a click before the window took it) is the harness's fault, not the
    # program's: such a run starts over. A wrong recovered or saved text fails at once.
    for attempt in range(1, 4):
        try:
            sys.exit(main())
        except (RuntimeError, FileNotFoundError) as error:
            log(f"attempt {attempt}: the harness lost a step ({error})")
    sys.exit(1)
