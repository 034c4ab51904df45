// Opens a page that tunepage wrote in headless chromium, from file:// with the network off, and
// prints what a visitor meets there as JSON: the console's errors, every request for something
// outside the page's folder, and for each tune its heading, the bar lines and notes drawn, its
// sound's length, and what a click on its play button did. Keeps a screenshot of the first tune
// (with --whole-page, of the page's top as it opens).
// Usage: node page_check.js PLAYWRIGHT_CORE_DIR CHROMIUM PAGE_FOLDER SCREENSHOT.png [--whole-page]
"use strict";
const path = require("path");
const url = require("url");

const [playwrightDir, chromium, folder, screenshot, wholePage] = process.argv.slice(2);
const { chromium: browserType } = require(playwrightDir);

// The flags a browser needs on a machine without network or GPU, so that it asks no one anything.
const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--autoplay-policy=user-gesture-required"];

async function playOne(page, index) {
  const section = page.locator("section.tune").nth(index);
  const button = section.locator("button.play");
  if ((await button.count()) === 0) return null;
  await button.click();
  const started = await section.locator("audio").evaluate((audio) => new Promise((resolve) => {
    const deadline = Date.now() + 10000;
    const look = () => {
      if (!audio.paused && audio.currentTime > 0.25) return resolve(true);
      if (Date.now() > deadline || audio.error) return resolve(false);
      setTimeout(look, 20);
    };
    look();
  }));
  const state = await page.evaluate((index) => {
    const audios = [...document.querySelectorAll("section.tune audio")];
    const own = document.querySelectorAll("section.tune")[index].querySelector("audio");
    return {
      playing: !own.paused,
      currentTime: own.currentTime,
      othersPlaying: audios.filter((audio) => audio !== own && !audio.paused).length,
      label: document.querySelectorAll("section.tune")[index].querySelector("button").textContent,
    };
  }, index);
  await button.click();  // stops it again
  const stopped = await section.locator("audio").evaluate((audio) => audio.paused);
  return { started, stopped, ...state };
}

async function main() {
  const browser = await browserType.launch({ executablePath: chromium, args: flags });
  const context = await browser.newContext({ offline: true, viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  const folderUrl = url.pathToFileURL(path.resolve(folder)).href + "/";
  const report = { requests: 0, consoleErrors: [], outsideRequests: [], failedRequests: [], tunes: [] };
  page.on("console", (message) => {
    if (message.type() === "error") report.consoleErrors.push(message.text());
  });
  page.on("pageerror", (error) => report.consoleErrors.push(String(error)));
  page.on("request", (request) => {
    const asked = request.url();
    report.requests += 1;
    if (!asked.startsWith(folderUrl) && !asked.startsWith("data:")) report.outsideRequests.push(asked);
  });
  page.on("requestfailed", (request) => report.failedRequests.push(request.url()));
  await page.goto(folderUrl + "index.html", { waitUntil: "load" });
  await page.waitForFunction(() => [...document.querySelectorAll("section.tune audio")]
    .every((audio) => audio.readyState >= 1 || audio.error), null, { timeout: 20000 });
  const tunes = await page.evaluate(() => [...document.querySelectorAll("section.tune")].map((s) => ({
    heading: s.querySelector("h2").textContent,
    bars: s.querySelectorAll(".sheet .abcjs-bar").length,
    notes: s.querySelectorAll(".sheet .abcjs-note").length,
    abcLink: s.querySelector("a[href$='.abc']")?.getAttribute("href") ?? "",
    midiLink: s.querySelector("a[href$='.mid']")?.getAttribute("href") ?? "",
    audio: s.querySelector("audio")?.getAttribute("src") ?? "",
    duration: s.querySelector("audio")?.duration ?? 0,
    audioError: s.querySelector("audio")?.error?.message ?? "",
  })));
  // The top of the page as it opens (for the README), or the first tune.
  if (wholePage === "--whole-page") {
    await page.screenshot({ path: screenshot });
  } else if (tunes.length > 0) {
    await page.locator("section.tune").first().screenshot({ path: screenshot });
  }
  for (let index = 0; index < tunes.length; ++index) {
    report.tunes.push({ ...tunes[index], play: await playOne(page, index) });
  }
  await browser.close();
  console.log(JSON.stringify(report, null, 1));
}

main().catch((error) => {
  console.error(String(error && error.stack || error));
  process.exit(1);
});
