// web-audit.mjs - Lighthouse on the maze page as web/server/serve.js serves it; fails below 0.95.
//
// Usage (make web-audit builds the page first and runs this):
//     node scripts/web-audit.mjs <page folder> <report folder>
//
// Starts `node web/server/serve.js <page folder> 0` on a free port of 127.0.0.1, runs Lighthouse (the
// pinned npm package) in Debian's Chromium (CHROME_PATH, or chromium on PATH; headless, a
// fresh profile) for performance, accessibility, best practices and SEO with Lighthouse's
// default settings (a mobile device, simulated throttling), prints the four scores and every
// audit that cost points, and writes web-audit.report.json and web-audit.report.html into the
// report folder. Exit status 0 when every score is at least 0.95, 1 otherwise or when the audit
// cannot run (one line says why). A watchdog ends a run that hangs.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const MINIMUM = 0.95;
const WATCHDOG_MS = 240000;
const SERVE_JS = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web', 'server', 'serve.js');

const cleanups = [];

function fail(text) {
    process.stderr.write('web-audit: ' + text + '\n');
    finish(1);
}

function finish(code) {
    for (const cleanup of cleanups.reverse()) {
        try {
            cleanup();
        } catch (error) {
            // Cleaning up is best effort: the exit status tells what counts.
        }
    }
    process.exit(code);
}

// Debian's Chromium: CHROME_PATH when set, else chromium or chromium-browser on PATH.
function findChromium() {
    if (process.env.CHROME_PATH) return process.env.CHROME_PATH;
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch (error) {
                // Not in this folder.
            }
        }
    }
    return null;
}

// Starts serve.js on the folder; resolves with the page's address once it says it listens.
function startServer(folder) {
    return new Promise((resolve, reject) => {
        const server = spawn(process.execPath, [SERVE_JS, folder, '0'], {stdio: ['ignore', 'pipe', 'pipe']});
        cleanups.push(() => server.kill('SIGTERM'));
        let said = '';
        let complaint = '';
        server.stdout.on('data', (chunk) => {
            said += chunk;
            const match = / at (http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(said);
            if (match) resolve(match[1]);
        });
        server.stderr.on('data', (chunk) => {
            complaint += chunk;
        });
        server.on('exit', (code) => reject(new Error('serve.js ended with status ' + code + ': ' + complaint.trim())));
    });
}

async function launchChromium(chromePath) {
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-audit-profile-'));
    cleanups.push(() => fs.rmSync(userDataDir, {recursive: true, force: true}));
    const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                   '--disable-component-update', '--disable-sync'];
    // Chromium's sandbox cannot start as root; anyone else keeps it.
    if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
    const chrome = await chromeLauncher.launch({chromePath, chromeFlags: flags, userDataDir, logLevel: 'silent'});
    cleanups.push(() => chrome.kill());
    return chrome;
}

// A few words on each of an audit's first findings: what and where.
function auditItems(audit) {
    const items = (audit.details && Array.isArray(audit.details.items)) ? audit.details.items : [];
    return items.slice(0, 3).map((item) => {
        const what = item.reason || item.description || item.value || item.node?.snippet || '';
        const where = item.sourceLocation?.url || item.source?.url || item.url || '';
        return String(what).slice(0, 120) + (where ? ' at ' + where : '');
    }).filter((line) => line.trim() !== '');
}

// The audits that cost a category points: weighted, scored and below full marks.
function costlyAudits(lhr, category) {
    const lines = [];
    for (const ref of lhr.categories[category].auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit && audit.score !== null && audit.score < 1) {
            const shown = audit.displayValue ? ' (' + audit.displayValue + ')' : '';
            lines.push('    ' + ref.id + ': ' + audit.score.toFixed(2) + ' ' + audit.title + shown);
            for (const item of auditItems(audit)) lines.push('      ' + item);
        }
    }
    return lines;
}

async function main() {
    const [folder, reportDir] = process.argv.slice(2);
    if (!folder || !reportDir) fail('usage: node scripts/web-audit.mjs <page folder> <report folder>');
    if (!fs.existsSync(path.join(folder, 'index.html'))) fail('no page in ' + folder + ' (run make web)');
    const chromePath = findChromium();
    if (!chromePath) fail('no Chromium: set CHROME_PATH or install the Debian package chromium');
    setTimeout(() => fail('the audit took more than ' + WATCHDOG_MS / 1000 + ' s'), WATCHDOG_MS).unref();

    const url = await startServer(folder);
    const chrome = await launchChromium(chromePath);
    const result = await lighthouse(url, {
        port: chrome.port,
        output: ['json', 'html'],
        onlyCategories: CATEGORIES,
        logLevel: 'error',
    });
    if (!result || !result.lhr) fail('Lighthouse gave no result');
    const lhr = result.lhr;
    fs.mkdirSync(reportDir, {recursive: true});
    const base = path.join(reportDir, 'web-audit.report');
    fs.writeFileSync(base + '.json', result.report[0]);
    fs.writeFileSync(base + '.html', result.report[1]);
    if (lhr.runtimeError) fail('Lighthouse could not audit ' + url + ': ' + lhr.runtimeError.message);

    let low = 0;
    process.stdout.write('Lighthouse ' + lhr.lighthouseVersion + ' on ' + url + ' (Chromium ' +
                         lhr.environment.hostUserAgent.replace(/.*Chrome\/([0-9.]+).*/, '$1') + ')\n');
    for (const category of CATEGORIES) {
        const score = lhr.categories[category].score;
        const below = score === null || score < MINIMUM;
        if (below) low += 1;
        process.stdout.write('  ' + category.padEnd(15) + (score === null ? 'none' : score.toFixed(2)) +
                             (below ? '   below ' + MINIMUM : '') + '\n');
        for (const line of costlyAudits(lhr, category)) process.stdout.write(line + '\n');
    }
    process.stdout.write('report: ' + base + '.html and .json\n');
    if (low > 0) fail(low + ' of the 4 categories score below ' + MINIMUM);
    finish(0);
}

main().catch((error) => fail(error && error.message ? error.message : String(error)));
