#!/usr/bin/env python3
"""The catalogue's page in headless Chromium at several collection sizes.

For each size, N hard links of the sample maps (1,000 to a folder) are catalogued by
korvane-cli into WORK/catalog-N (a rerun there only rewrites the page and its data), then a
fresh headless Chromium, driven over its DevTools pipe, opens WORK/catalog-N/index.html from
the file system and measures:

  open       the load event's end, from the start of the navigation (performance timing)
  keystroke  typing one letter into the search: from dispatching its input event until a
             forced layout of the page returns (the page's whole response, drawn)
  clear      emptying the search again, measured the same way
  memory     with the page open, three ways:
             footprint  Chromium's own "private memory footprint" (RssAnon + VmSwap of
                        /proc/PID/status: memory no other process shares), as its task
                        manager shows it per process, summed over the browser and every
                        process below it (an empty page: about 225 to 245 MB)
             PSS        the proportional set size of the same processes, which also counts
                        each one's share of mapped files (the browser's own code, fonts)
             page       the footprint of the renderer that shows the page alone (the other
                        processes are the browser's whatever the page holds)

Each figure is the median over --runs browsers (keystroke and clear: over 5 tries each).
On a machine others are busy on, --nice -15 (as root) times the page as if it were alone.
Figures are printed, never asserted: the machine is shared and noisy.

  bench/catalog_page_bench.py [--sizes 0,2000,20000,50000] [--runs 3] [--work DIR]
                              [--bin DIR] [--tag NAME]

--tag keeps catalogues of different builds apart (WORK/catalog-N-NAME) over the same maps, so
that one page can be measured beside another's: catalogue with an older build's --bin first,
copy its folder with `cp -al` to a second tag and run again with the newer build, which takes
the entries over and rewrites the page and its data. --runs 0 only catalogues.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MEASURE_KEYS = r"""
(async () => {
  const search = document.getElementById("search");
  const pause = () => new Promise((done) => setTimeout(done, 150));
  const type = (value) => {
    const start = performance.now();
    search.value = value;
    search.dispatchEvent(new Event("input", { bubbles: true }));
    void document.body.offsetHeight;
    return performance.now() - start;
  };
  const keystroke = [], clear = [];
  for (let i = 0; i < 5; ++i) {
    await pause();
    keystroke.push(type(LETTER));
    await pause();
    clear.push(type(""));
  }
  const count = document.getElementById("count").textContent;
  return JSON.stringify({ keystroke, clear, count });
})()
"""


# The samples under many names share their titles; an archive's do not. This prepares 50,000
# distinct made-up titles and authors in the page's own code (when it has KorvaneMaps) and times
# the parts that depend on them: preparing the maps, the order by name, one search.
DISTINCT_TITLES = r"""
(() => {
  if (!window.KorvaneMaps) return "";
  const syllables = ["ka", "lo", "mir", "dun", "sel", "tor", "va", "rin", "go", "phe", "ul", "zar"];
  let seed = 1;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const word = () => Array.from({ length: 2 + random(3) }, () => syllables[random(12)]).join("");
  const n = 50000;
  const data = { format: 2, folders: ["/maps"], games: ["DeathMatch"], game_types: ["XGame.xDeathMatch"] };
  for (const key of ["id", "folder", "path", "size", "mtime", "title", "author", "game", "game_type", "shots", "thumb"]) data[key] = [];
  for (let i = 0; i < n; ++i) {
    const title = word() + " " + word() + (random(4) ? "" : " " + random(100));
    data.id.push("DM-" + i); data.folder.push(0); data.path.push("DM-" + title.replace(/ /g, "") + ".ut2");
    data.size.push(random(1e7)); data.mtime.push(1.7e9 + random(1e8));
    data.title.push(title[0].toUpperCase() + title.slice(1)); data.author.push(word());
    data.game.push(0); data.game_type.push(0); data.shots.push(1); data.thumb.push(1);
  }
  const start = performance.now();
  const maps = KorvaneMaps.load(data);
  const loaded = performance.now();
  const order = maps.order("name");
  const sorted = performance.now();
  maps.prepareSearch();
  const keyed = performance.now();
  maps.filter(order, "d", "");
  const searched = performance.now();
  return `prepare ${(loaded - start).toFixed(0)} ms, order by name ${(sorted - loaded).toFixed(0)} ms, ` +
    `search keys (when idle) ${(keyed - sorted).toFixed(0)} ms, one search ${(searched - keyed).toFixed(1)} ms`;
})()
"""


class Browser:
    """Headless Chromium with its DevTools protocol on fds 3 and 4."""

    def __init__(self, profile, nice=0):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def pipes():
            # Out of the way first: either end may itself be fd 3 or 4.
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
            if nice:
                os.nice(nice)

        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu",
             "--disable-dev-shm-usage", "--remote-debugging-pipe", "--no-first-run",
             "--user-data-dir=" + profile, "--window-size=1200,900", "about:blank"],
            preexec_fn=pipes, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = None

    def send(self, method, params=None, session=True):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(method + ": " + json.dumps(reply["error"]))
                return reply["result"]
            self.events.append(reply)

    def wait_event(self, method, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    return self.events.pop(i)
            self.events.append(self._read())
        raise TimeoutError(method)

    def _read(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def attach(self):
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.send("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression,
                                                "awaitPromise": True, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def page_pid(self):
        """The process of the page's renderer, told by a trace event the page makes."""
        self.send("Tracing.start", {"categories": "blink.user_timing",
                                    "transferMode": "ReportEvents"}, session=False)
        self.evaluate("performance.mark('korvane-bench-page')")
        self.send("Tracing.end", session=False)
        self.wait_event("Tracing.tracingComplete", 30)
        pid = None
        for message in [e for e in self.events if e.get("method") == "Tracing.dataCollected"]:
            self.events.remove(message)
            for event in message["params"]["value"]:
                if event.get("name") == "korvane-bench-page":
                    pid = event["pid"]
        return pid

    def memory_kb(self):
        """Footprint and PSS of the browser and every process below it, and the footprint of
        the page's renderer."""
        page = self.page_pid()
        children = {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(pid))
        footprint, pss, page_footprint, todo = 0, 0, 0, [self.process.pid]
        while todo:
            pid = todo.pop()
            todo.extend(children.get(pid, []))
            try:
                with open(f"/proc/{pid}/status") as status:
                    own = sum(int(line.split()[1]) for line in status
                              if line.startswith(("RssAnon:", "VmSwap:")))
                with open(f"/proc/{pid}/smaps_rollup") as rollup:
                    pss += sum(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
            except OSError:
                continue
            footprint += own
            if pid == page:
                page_footprint = own
        return footprint, pss, page_footprint

    def close(self):
        try:
            self.send("Browser.close", session=False)
            self.process.wait(timeout=20)
        except Exception:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)


def make_collection(samples, maps, count):
    """`count` hard links of the samples under distinct names, 1,000 to a folder."""
    if os.path.isdir(maps) and sum(len(f) for _, _, f in os.walk(maps)) == count:
        return
    shutil.rmtree(maps, ignore_errors=True)
    os.makedirs(maps)
    originals = sorted(os.listdir(samples))
    for i in range(count):
        original = originals[i % len(originals)]
        folder = os.path.join(maps, "set%02d" % (i // 1000))
        os.makedirs(folder, exist_ok=True)
        os.link(os.path.join(samples, original), os.path.join(folder, "%05d-%s" % (i, original)))


def measure(page, letter, timeout, distinct_titles, nice):
    profile = tempfile.mkdtemp(prefix="korvane-page-bench-")
    browser = Browser(profile, nice)
    try:
        browser.attach()
        browser.send("Page.enable")
        browser.send("Page.navigate", {"url": "file://" + page})
        browser.wait_event("Page.loadEventFired", timeout)
        opened = browser.evaluate(
            "performance.getEntriesByType('navigation')[0].loadEventEnd")
        keys = json.loads(browser.evaluate(
            MEASURE_KEYS.replace("LETTER", json.dumps(letter))))
        time.sleep(1)
        footprint, pss, page = (kb / 1024 for kb in browser.memory_kb())
        distinct = browser.evaluate(DISTINCT_TITLES) if distinct_titles else ""
        return opened, statistics.median(keys["keystroke"]), statistics.median(keys["clear"]), \
            footprint, pss, page, distinct
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sizes", default="0,2000,20000,50000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "korvane-page-bench"))
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--letter", default="d", help="the search keystroke")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--tag", default="")
    parser.add_argument("--nice", type=int, default=0,
                        help="the browser's niceness: below 0 (as root) it is timed as if alone on a busy machine")
    args = parser.parse_args()
    if not shutil.which("chromium"):
        sys.exit("chromium is not installed (scripts/setup installs it)")

    samples = os.path.join(args.work, "samples")
    if not os.path.isdir(samples):
        subprocess.run([os.path.join(args.bin, "make_samples"), samples], check=True,
                       stdout=subprocess.DEVNULL)
    print("| maps | catalog.js | page open (load event) | one search keystroke | "
          "clearing the search | browser memory (footprint, all processes) | "
          "(PSS, all processes) | page's renderer (footprint) |")
    print("|---|---|---|---|---|---|---|---|")
    distinct = ""
    for size in (int(s) for s in args.sizes.split(",")):
        maps = os.path.join(args.work, "maps-%d" % size)
        out = os.path.join(args.work, "catalog-%d" % size + ("-" + args.tag if args.tag else ""))
        make_collection(samples, maps, size)
        subprocess.run([os.path.join(args.bin, "korvane-cli"), "catalog", "--jobs", "2",
                        "--out", out, maps], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if args.runs == 0:
            continue
        runs = [measure(os.path.join(out, "index.html"), args.letter, args.timeout,
                        not distinct and i == 0, args.nice) for i in range(args.runs)]
        opened, keystroke, clear, footprint, pss, page = (statistics.median(r[i] for r in runs)
                                                          for i in range(6))
        data = os.path.getsize(os.path.join(out, "catalog.js"))
        print(f"| {size:,} | {data / 1048576:.1f} MB | {opened:,.0f} ms | {keystroke:.1f} ms | "
              f"{clear:.1f} ms | {footprint:.0f} MB | {pss:.0f} MB | {page:.0f} MB |", flush=True)
        distinct = distinct or runs[0][6]
    if distinct:
        print("\nIn the page, 50,000 distinct titles:", distinct)


if __name__ == "__main__":
    main()
