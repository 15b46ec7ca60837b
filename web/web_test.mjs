// The browser test: serves the built page on loopback, plays level 1's solution in headless
// Chromium from the page's address, reads the --summary line from the console, then opens
// the page again and reads the save back. With --shots DIR it also shoots the title and
// level 3 at 1080x1920 and 1080x2400; with --figures it prints the sizes, the time to the
// title's first frame and the frames per second the work of level 20 allows.
//
//   node web_test.mjs SITE_DIR SOURCE_DIR [--shots DIR] [--figures]
import { createServer } from "node:http";
import { readFile, stat, mkdir } from "node:fs/promises";
import { readFileSync } from "node:fs";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";

const [site, source, ...rest] = process.argv.slice(2);
if (!site || !source) {
  console.error("usage: node web_test.mjs SITE_DIR SOURCE_DIR [--shots DIR] [--figures]");
  process.exit(2);
}
const shotsAt = rest.indexOf("--shots");
const shotsDir = shotsAt >= 0 ? rest[shotsAt + 1] : null;
const figures = rest.includes("--figures");
const require = createRequire(join(process.env.WICK_NODE_MODULES || ".", "x.js"));
const { chromium } = require("playwright-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml", ".json": "application/json", ".png": "image/png" };

// Files of the site only; anything else is a 404.
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  const file = join(site, path.endsWith("/") ? path + "index.html" : path);
  if (!file.startsWith(normalize(site))) { res.writeHead(404).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache" });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch {}
  }
  throw new Error("no chromium on PATH (scripts/install-deps installs it; or set CHROMIUM)");
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ["--enable-unsafe-swiftshader", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-quic", "--autoplay-policy=no-user-gesture-required"],
});
let failures = 0;
let checks = 0;
function check(ok, what) {
  checks++;
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failures++;
}

// Opens the page with a query in a new tab of `context`; resolves with the first console
// line that `wanted` accepts (or null after `seconds`), and the page.
async function openAndWait(context, query, wanted, seconds) {
  const page = await context.newPage();
  const lines = [];
  let resolveLine;
  const line = new Promise((ok) => { resolveLine = ok; });
  page.on("console", (m) => {
    const text = m.text();
    lines.push(text);
    if (wanted(text)) resolveLine(text);
  });
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  await page.goto(base + query);
  const timer = new Promise((ok) => setTimeout(() => ok(null), seconds * 1000));
  const found = await Promise.race([line, timer]);
  if (found === null) console.log("console of " + query.slice(0, 80) + ":\n  " + lines.slice(-15).join("\n  "));
  return { page, found };
}

const solution = (n) => readFileSync(join(source, "assets/solutions", `level_${String(n).padStart(2, "0")}.json`), "utf8");
const isSummary = (t) => t.startsWith("{\"scene\"");

try {
  // One profile for both tabs: the second sees what the first kept in the browser's storage.
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
  const query = "?no-offline&level=1&frames=600&summary&script=" + encodeURIComponent(solution(1));
  const first = await openAndWait(context, query, isSummary, 120);
  let summary = null;
  try { summary = JSON.parse(first.found); } catch {}
  check(summary !== null, "the page wrote the summary line");
  check(summary?.GameCleared === true, "level 1's solution clears level 1 in the browser");
  // The save is flushed after each commit; give the last flush a moment before the tab goes.
  await first.page.waitForFunction(() => window.wickExitCode !== undefined, null, { timeout: 10000 });
  await first.page.waitForTimeout(500);
  await first.page.close();
  const second = await openAndWait(context, "?no-offline&print-save", (t) => t.startsWith("{"), 60);
  let save = null;
  try { save = JSON.parse(second.found); } catch {}
  check(save?.LevelCleared?.value?.[1] === true, "a new tab still has level 1 cleared in its save");
  await second.page.close();
  await context.close();

  // Real input: a touch and a mouse click on the title's Play button both start level 1
  // (the one pointer path; the button sits at 70% of the screen's height).
  for (const mode of ["touch", "mouse"]) {
    const c = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2,
      hasTouch: mode === "touch", isMobile: mode === "touch" });
    const p = await c.newPage();
    let line = null;
    p.on("console", (m) => { if (isSummary(m.text())) line = m.text(); });
    await p.goto(base + "?no-offline&windowed&frames=300&summary");
    await p.waitForFunction(() => window.wickFirstFrameMs !== undefined, null, { timeout: 60000 });
    await p.waitForTimeout(800);
    if (mode === "touch") await p.touchscreen.tap(270, 672);
    else await p.mouse.click(270, 672);
    await p.waitForFunction(() => window.wickExitCode !== undefined, null, { timeout: 60000 });
    let scene = null;
    try { scene = JSON.parse(line).scene; } catch {}
    check(scene === "Level", `a ${mode === "touch" ? "tap" : "click"} on Play starts the level`);
    await c.close();
  }

  // Offline: once the service worker has kept the files, the page starts with no network.
  const offline = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
  const tab = await offline.newPage();
  await tab.goto(base);
  await tab.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await tab.waitForFunction(() => window.wickFirstFrameMs !== undefined, null, { timeout: 60000 });
  await offline.setOffline(true);
  await tab.reload();
  let startedOffline = true;
  try {
    await tab.waitForFunction(() => window.wickFirstFrameMs !== undefined, null, { timeout: 60000 });
  } catch {
    startedOffline = false;
  }
  check(startedOffline, "with no network the page starts from the service worker's files");
  await offline.close();

  if (shotsDir) {
    await mkdir(shotsDir, { recursive: true });
    for (const [w, h] of [[1080, 1920], [1080, 2400]]) {
      for (const [name, q] of [["title", "?no-offline&frames=100000"], ["level_03", "?no-offline&level=3"]]) {
        const c = await browser.newContext({ viewport: { width: w / 2, height: h / 2 }, deviceScaleFactor: 2 });
        const p = await c.newPage();
        await p.goto(base + q);
        await p.waitForFunction(() => window.wickFirstFrameMs !== undefined, null, { timeout: 60000 });
        await p.waitForTimeout(2500);
        const file = join(shotsDir, `${name}_${w}x${h}.png`);
        await p.screenshot({ path: file });
        console.log("screenshot: " + file);
        await c.close();
      }
    }
  }

  if (figures) {
    for (const f of ["wick.wasm", "wick.js", "wick.data", "index.html", "sw.js", "manifest.webmanifest", "icon.svg"]) {
      const body = readFileSync(join(site, f));
      console.log(`size: ${f} ${body.length} bytes, ${gzipSync(body, { level: 9 }).length} gzipped`);
    }
    const all = ["wick.wasm", "wick.js", "wick.data", "index.html", "sw.js", "manifest.webmanifest", "icon.svg"]
      .map((f) => gzipSync(readFileSync(join(site, f)), { level: 9 }).length).reduce((a, b) => a + b, 0);
    console.log(`size: total download ${all} bytes gzipped`);
    for (let run = 0; run < 3; run++) {
      const c = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
      const p = await c.newPage();
      await p.goto(base + "?no-offline");
      await p.waitForFunction(() => window.wickFirstFrameMs !== undefined, null, { timeout: 60000 });
      console.log(`first frame of the title: ${Math.round(await p.evaluate(() => window.wickFirstFrameMs))} ms after the page started`);
      await c.close();
    }
    const c = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
    const lvl = await openAndWait(c, "?no-offline&level=20&frames=600&summary&script=" + encodeURIComponent(solution(20)), isSummary, 120);
    await lvl.page.waitForFunction(() => window.wickEndedMs !== undefined, null, { timeout: 10000 });
    const work = await lvl.page.evaluate(() => window.wickFrameWork || []);
    const shown = await lvl.page.evaluate(() => 599 / ((window.wickEndedMs - window.wickFirstFrameMs) / 1000));
    let cleared = null;
    try { cleared = JSON.parse(lvl.found).GameCleared; } catch {}
    console.log(`level 20's solution in the browser: GameCleared ${cleared}; ${shown.toFixed(1)} frames per second shown`);
    const sorted = [...work].sort((a, b) => a - b);
    const mean = work.reduce((a, b) => a + b, 0) / Math.max(1, work.length);
    console.log(`level 20 at 1080x1920: work per frame mean ${mean.toFixed(2)} ms, ` +
      `median ${sorted[Math.floor(sorted.length / 2)]?.toFixed(2)} ms, worst second ${sorted[sorted.length - 1]?.toFixed(2)} ms: ` +
      `${Math.round(1000 / mean)} frames per second of work`);
    await c.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`${checks - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
