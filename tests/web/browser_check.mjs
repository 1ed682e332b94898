// The browser build played in headless Chromium, as a player on a phone or a desktop would:
//   node --experimental-websocket tests/web/browser_check.mjs BUILD_DIR OUT_DIR
// serves BUILD_DIR (scripts/build-web's output) on 127.0.0.1, opens kerbside.html in headless Chromium
// with its software WebGL 2 (SwiftShader), claims the starting cash, goes through the garage into level 1
// and drives it with synthetic pointer events, reading the game's own log from the page's console. It
// saves OUT_DIR/level1.png, loads the page again to find the claimed cash kept (IndexedDB), and measures
// the frame rate at 1280x720 and at a phone's 412x915. Figures go to stdout as one JSON line; exit 0
// when every check held.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync, statSync, rmSync } from 'node:fs';
import { join, extname } from 'node:path';
import { tmpdir } from 'node:os';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: browser_check.mjs BUILD_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const failures = [];
const check = (ok, what) => {
  console.error((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures.push(what);
};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The page and its files, on a port of the loopback only.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((request, response) => {
  const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/+/, '');
  if (!/^kerbside\.(html|js|wasm|data)$/.test(name)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(name)], 'Cache-Control': 'no-store' });
  response.end(readFileSync(join(buildDir, name)));
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const page = `http://127.0.0.1:${server.address().port}/kerbside.html`;

const profile = mkdtempSync(join(tmpdir(), 'kerbside-chromium-'));
const chromium = spawn('chromium', ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=user-gesture-required', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
  '--window-size=1280,720', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
const browserUrl = await new Promise((done, fail) => {
  let text = '';
  chromium.stderr.on('data', (chunk) => {
    text += chunk;
    const found = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (found) done(found[1]);
  });
  chromium.on('exit', () => fail(new Error('chromium ended: ' + text)));
});

// The DevTools protocol over the browser's socket, one session on one page.
const socket = new WebSocket(browserUrl);
await new Promise((done) => socket.addEventListener('open', done));
let nextId = 1;
const waiting = new Map();
const listeners = [];
socket.addEventListener('message', (event) => {
  const message = JSON.parse(event.data);
  if (message.id && waiting.has(message.id)) {
    const { done, fail } = waiting.get(message.id);
    waiting.delete(message.id);
    message.error ? fail(new Error(JSON.stringify(message.error))) : done(message.result);
  } else if (message.method) {
    for (const listen of listeners) listen(message);
  }
});
const send = (method, params = {}, sessionId) => new Promise((done, fail) => {
  const id = nextId++;
  waiting.set(id, { done, fail });
  socket.send(JSON.stringify({ id, method, params, sessionId }));
});
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const call = (method, params) => send(method, params, sessionId);

// Every console line of the page, in order.
let lines = [];
listeners.push((m) => {
  if (m.sessionId === sessionId && m.method === 'Runtime.consoleAPICalled')
    lines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
});
const waitForLine = async (pattern, seconds) => {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    const found = lines.find((l) => pattern.test(l));
    if (found) return found;
  }
  return null;
};
await call('Runtime.enable');
await call('Page.enable');

async function open(width, height) {
  await call('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: width < height });
  lines = [];
  const start = Date.now();
  await call('Page.navigate', { url: page });
  const loaded = await waitForLine(/kerbside: page loaded in/, 120);
  const menu = loaded && (await waitForLine(/menu: cash/, 60));
  return { loadSeconds: (Date.now() - start) / 1000, loaded, menu };
}
async function tap(x, y, holdSeconds = 0.1) {
  // A finger's press and release, as a mouse's: the game takes a mouse as a finger on its interface.
  await call('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await call('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
  await sleep(holdSeconds * 1000);
  await call('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
}
async function framesPerSecond(seconds) {
  const result = await call('Runtime.evaluate', {
    awaitPromise: true, returnByValue: true,
    expression: `new Promise((done) => { let n = 0; const end = performance.now() + ${seconds * 1000};
      const count = (t) => { n++; if (t < end) requestAnimationFrame(count); else done(n / ${seconds}); };
      requestAnimationFrame(count); })`,
  });
  return Math.round(result.result.value * 10) / 10;
}
async function screenshot(file) {
  const { data } = await call('Page.captureScreenshot', { format: 'png' });
  writeFileSync(join(outDir, file), Buffer.from(data, 'base64'));
}

const figures = {};
try {
  // First visit: nothing saved yet.
  const first = await open(1280, 720);
  check(first.loaded && first.menu, 'the page loads and the menu starts: ' + (first.menu ?? lines.slice(-5).join(' | ')));
  if (!first.menu) throw new Error('the menu did not start');
  check(/starting reward not claimed/.test(first.menu ?? ''), 'a first visit offers the starting reward');
  figures.load_seconds = first.loadSeconds;
  await sleep(1500);
  await tap(520, 470);  // CLAIM
  check(await waitForLine(/data saved in the browser/, 10), 'the claimed cash is saved in the browser');
  await sleep(2500);
  await tap(640, 320);  // PLAY: the garage
  await sleep(1500);
  await tap(780, 650);  // SELECT the free bus: the level list
  await sleep(1500);
  await tap(180, 320);  // level 1
  check(await waitForLine(/^level1$/, 60), 'level 1 starts: ' + lines.slice(-3).join(' | '));
  await sleep(3000);
  await tap(1238, 42);  // the full-screen advertisement's close control, shown after 2 s
  await sleep(1000);
  await tap(440, 350);  // the controls: buttons
  await sleep(500);
  await tap(1195, 600, 4);  // GO, held: the bus drives off
  figures.fps_1280x720 = await framesPerSecond(4);
  await tap(1195, 600, 2);
  await screenshot('level1.png');
  const errors = lines.filter((l) => /error|abort|exception/i.test(l));
  check(errors.length === 0, 'no errors in the console: ' + errors.slice(0, 3).join(' | '));

  // Second visit, as a phone: the cash claimed before is still there.
  const second = await open(412, 915);
  check(/menu: cash 100, starting reward claimed/.test(second.menu ?? ''), 'a second visit finds the claimed cash kept: ' + second.menu);
  await sleep(1000);
  figures.fps_412x915_menu = await framesPerSecond(4);
  await screenshot('menu-412x915.png');
  figures.download_bytes = ['html', 'js', 'wasm', 'data'].reduce((sum, ext) => sum + statSync(join(buildDir, `kerbside.${ext}`)).size, 0);
} catch (error) {
  check(false, 'the session ran: ' + error.message);
} finally {
  writeFileSync(join(outDir, 'console.log'), lines.join('\n') + '\n');
  console.log(JSON.stringify(figures));
  socket.close();
  chromium.kill();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failures.length ? 1 : 0);
