"""A real screen reader for the desktop checks: Orca, speaking through a private speech-dispatcher whose only
output module writes each text it would say to a file. Runs inside private-desktop.sh, whose work folder holds
the screen reader's settings, the speech file and Orca's debug file."""

import os
import re
import shutil
import signal
import subprocess
import time

from numivex_desktop import CheckFailed, wait_until

# A loaded machine may take long to bring Orca up and to get an utterance through speech-dispatcher; the
# checks poll for what they expect, so a generous bound costs nothing when things are quick.
SPEECH_WAIT = float(os.environ.get("NUMIVEX_SPEECH_WAIT_SECONDS", "60"))


class ScreenReaderEnded(CheckFailed):
    pass


def words(text):
    """Text as a reader hears it: words only, in lower case, one space apart (speech-dispatcher and Orca
    handle punctuation in their own ways)."""
    return " ".join(re.findall(r"[0-9a-z]+", text.lower()))


class ScreenReader:
    def __init__(self):
        self.folder = os.path.join(os.environ["NUMIVEX_DESKTOP_WORK"], "screen-reader")
        self.spoken_file = os.path.join(self.folder, "spoken.txt")
        self.debug_file = os.path.join(self.folder, "orca-debug.out")
        self.processes = []
        self.mark = 0
        os.makedirs(self.folder, exist_ok=True)
        open(self.spoken_file, "w").close()
        self._start_speech()
        self._start_orca()

    def _start_speech(self):
        speechd = os.path.join(self.folder, "speechd")
        os.makedirs(os.path.join(speechd, "modules"), exist_ok=True)
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write(f'LogLevel 3\nLogDir "{speechd}"\nDefaultLanguage "en"\n'
                       # The module plays nothing, but speech-dispatcher wants an audio device all the same.
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "capture" "sd_generic" "capture.conf"\nDefaultModule capture\n')
        with open(os.path.join(speechd, "modules", "capture.conf"), "w") as conf:
            # One utterance (or a piece of a long one) a line.
            conf.write(f"GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> {self.spoken_file}\"\n"
                       'GenericMaxChunkLength 10000\nAddVoice "en" "MALE1" "capture"\n')
        socket = os.path.join(self.folder, "speechd.sock")
        log = open(os.path.join(speechd, "run.log"), "w")
        self.processes.append(subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", speechd,
             "--communication-method", "unix_socket", "--socket-path", socket, "--log-dir", speechd],
            stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        wait_until("speech-dispatcher's socket", lambda: os.path.exists(socket) or self._died(), SPEECH_WAIT)
        self._check_running("speech-dispatcher")
        self.address = f"unix_socket:{socket}"

    def _start_orca(self):
        home = os.path.join(self.folder, "home")
        prefs = os.path.join(self.folder, "orca")
        os.makedirs(prefs, exist_ok=True)
        env = dict(os.environ)
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                    "XDG_CACHE_HOME": os.path.join(home, ".cache"), "GSETTINGS_BACKEND": "memory",
                    "SPEECHD_ADDRESS": self.address, "GTK_A11Y": "none"})
        log = open(os.path.join(self.folder, "orca.log"), "w")
        self.processes.append(subprocess.Popen(
            ["orca", "--replace", "--user-prefs", prefs, "--debug-file", self.debug_file],
            env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        # Orca greets the user once it is up and speaking.
        self.wait_for_speech("Screen reader on", "Orca's greeting", since_mark=False)

    def _died(self):
        return any(process.poll() is not None for process in self.processes)

    def _check_running(self, what):
        for process in self.processes:
            if process.poll() is not None:
                raise ScreenReaderEnded(f"{what}: {process.args[0]} ended early with status "
                                        f"{process.returncode}; see {self.folder}")

    def spoken(self):
        with open(self.spoken_file, errors="replace") as spoken:
            return spoken.read()

    def set_mark(self):
        """What is spoken from now on is what the next waits look at."""
        self.mark = len(self.spoken())

    def since_mark(self):
        return self.spoken()[self.mark:]

    def wait_for_speech(self, text, what, since_mark=True, timeout=SPEECH_WAIT, again=None):
        """Waits until the words of text have been spoken (in one run, across utterances) since the mark.
        With again: where an event can be lost between the program and the screen reader (the program's
        bridge still connecting when its window came up, a key event timing out on a busy machine), calls it
        once when a quarter of the time has gone by, to make the same event happen anew."""
        wanted = words(text)

        def heard():
            if wanted in words(self.since_mark() if since_mark else self.spoken()):
                return True
            self._check_running(what)
            return False

        note = ""
        try:
            if again is not None:
                try:
                    wait_until(what, heard, timeout / 4)
                    return
                except CheckFailed:
                    note = " (its event was made anew once, as it may have been lost)"
                    again()
            wait_until(what, heard, timeout)
        except ScreenReaderEnded:
            raise
        except CheckFailed:
            raise CheckFailed(f"{what}: the screen reader did not say '{text}'{note}; it said: "
                              f"{self.since_mark() if since_mark else self.spoken()!r}") from None

    def debug_mentions(self, text):
        try:
            with open(self.debug_file, errors="replace") as debug:
                return text in debug.read()
        except FileNotFoundError:
            return False

    def stop(self):
        """Stops Orca and speech-dispatcher; with NUMIVEX_KEEP_SCREEN_READER_LOGS set to a folder, what they
        wrote is copied there."""
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        keep = os.environ.get("NUMIVEX_KEEP_SCREEN_READER_LOGS")
        if keep:
            shutil.copytree(self.folder, keep, dirs_exist_ok=True, ignore=shutil.ignore_patterns("*.sock"))
