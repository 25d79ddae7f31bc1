# SPDX-License-Identifier: GPL-3.0-or-later
"""Two Syncthing instances on loopback that share one folder, each its own side of it: no
discovery, relays or NAT; paired and shared through their REST API."""

import json
import os
import re
import shutil
import signal
import socket
import subprocess
import time
import sys
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from harness import wait_for  # noqa: E402

FOLDER_ID = "snipwell"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def available():
    return shutil.which("syncthing") is not None


class Instance:
    def __init__(self, home, name):
        self.home = Path(home) / f"syncthing-{name}"
        self.folder = Path(home) / f"shared-{name}"
        self.folder.mkdir(parents=True)
        self.name = name
        self.key = f"snipwell-test-key-{name}-{os.getpid()}"
        self.listen = free_port()
        self.gui = free_port()
        subprocess.run(["syncthing", "generate", f"--home={self.home}", "--no-default-folder"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._configure()
        self.device_id = subprocess.run(
            ["syncthing", "serve", f"--home={self.home}", "--device-id"], check=True,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
        self.process = None

    def _configure(self):
        config = self.home / "config.xml"
        text = config.read_text()
        text = re.sub(r"<listenAddress>.*?</listenAddress>",
                      f"<listenAddress>tcp://127.0.0.1:{self.listen}</listenAddress>", text,
                      count=1)
        text = re.sub(r"(<listenAddress>.*?</listenAddress>\s*)+",
                      f"<listenAddress>tcp://127.0.0.1:{self.listen}</listenAddress>", text)
        for option, value in (("globalAnnounceEnabled", "false"),
                              ("localAnnounceEnabled", "false"), ("relaysEnabled", "false"),
                              ("natEnabled", "false"), ("crashReportingEnabled", "false"),
                              ("startBrowser", "false"), ("urAccepted", "-1"),
                              ("autoUpgradeIntervalH", "0")):
            text = re.sub(rf"<{option}>.*?</{option}>", f"<{option}>{value}</{option}>", text)
        config.write_text(text)

    def start(self):
        self.process = subprocess.Popen(
            ["syncthing", "serve", f"--home={self.home}", "--no-browser", "--no-restart",
             "--no-upgrade", f"--gui-address=127.0.0.1:{self.gui}", f"--gui-apikey={self.key}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(os.environ, STNODEFAULTFOLDER="1"))
        wait_for(lambda: self._status_ok(), timeout=30, what=f"Syncthing {self.name}'s REST API")
        return self

    def _status_ok(self):
        try:
            self.get("/rest/system/status")
            return True
        except OSError:
            return False

    def request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.gui}{path}", data=data, method=method,
            headers={"X-API-Key": self.key, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=5) as answer:
            text = answer.read().decode()
            return json.loads(text) if text.strip() else None

    def get(self, path):
        return self.request("GET", path)

    def share_with(self, other):
        self.request("POST", "/rest/config/devices", {
            "deviceID": other.device_id, "name": other.name,
            "addresses": [f"tcp://127.0.0.1:{other.listen}"]})
        self.request("POST", "/rest/config/folders", {
            "id": FOLDER_ID, "path": str(self.folder),
            "devices": [{"deviceID": self.device_id}, {"deviceID": other.device_id}],
            "fsWatcherEnabled": True, "fsWatcherDelayS": 1, "rescanIntervalS": 3600})

    def connected_to(self, other):
        try:
            connections = self.get("/rest/system/connections")["connections"]
        except OSError:
            return False
        return connections.get(other.device_id, {}).get("connected", False)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


class SyncthingPair:
    """Instances a and b, paired and sharing FOLDER_ID; a.folder and b.folder are its sides."""

    def __init__(self, home):
        self.a = Instance(home, "a")
        self.b = Instance(home, "b")

    def __enter__(self):
        for instance in (self.a, self.b):
            instance.start()
        self.a.share_with(self.b)
        self.b.share_with(self.a)
        self.wait_connected()
        return self

    def wait_connected(self):
        wait_for(lambda: self.a.connected_to(self.b) and self.b.connected_to(self.a),
                 timeout=30, what="the two Syncthing instances to connect")

    def __exit__(self, *exc):
        self.a.stop()
        self.b.stop()
        return False
