import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { buildDir, suiteEnv } from './env';

export const DEMO_PASSWORD = 'demo-clave-123';

export interface Platform {
  origin: string;
  dataDir: string;
  stop: () => Promise<void>;
  /** Newest mail in the outbox addressed to `to`, waiting for it to arrive. */
  mailTo: (to: string) => Promise<string>;
  /** Signs in over the API and returns the token pair. */
  login: (username: string, password?: string) => Promise<{ access: string; refresh: string; verificado: unknown }>;
}

export interface PlatformOptions {
  publishedVersion?: number;
  seed?: boolean;
  extraArgs?: string[];
}

/**
 * Starts the real platform server on the suite's API port with a fresh data
 * folder (demo data unless told otherwise).
 */
export async function startPlatform(options: PlatformOptions = {}): Promise<Platform> {
  const { apiPort, uiOrigin } = suiteEnv();
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'tizavel-e2e-'));
  const args = [
    '--listen', `127.0.0.1:${apiPort}`,
    '--data', dataDir,
    '--cors-origin', uiOrigin,
    '--demo-password', DEMO_PASSWORD,
    ...(options.seed === false ? [] : ['--seed', 'demo']),
    ...(options.publishedVersion !== undefined ? ['--published-version', String(options.publishedVersion)] : []),
    ...(options.extraArgs ?? []),
  ];
  const child = spawn(path.join(buildDir, 'server/tizavel-server'), args, { stdio: ['ignore', 'pipe', 'pipe'] });
  await waitForListening(child);
  const origin = `http://127.0.0.1:${apiPort}`;

  return {
    origin,
    dataDir,
    stop: async () => {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      await fs.rm(dataDir, { recursive: true, force: true });
    },
    mailTo: (to) => waitForMail(path.join(dataDir, 'mail/new'), to),
    login: async (username, password = DEMO_PASSWORD) => {
      const res = await fetch(`${origin}/users/login/`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ username, password }),
      });
      if (!res.ok) throw new Error(`login of ${username} failed: ${res.status}`);
      return res.json();
    },
  };
}

function waitForListening(child: ChildProcess): Promise<void> {
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error(`server did not start:\n${out}\n${err}`)), 90_000);
    child.stderr?.on('data', (d) => (err += d));
    child.stdout?.on('data', (d) => {
      out += d;
      if (/listening on http:\/\//.test(out)) {
        clearTimeout(timer);
        resolve();
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code}:\n${out}\n${err}`));
    });
  });
}

async function waitForMail(dir: string, to: string): Promise<string> {
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    const names = await fs.readdir(dir).catch(() => [] as string[]);
    const mails = await Promise.all(
      names.map(async (n) => {
        const file = path.join(dir, n);
        return { text: await fs.readFile(file, 'utf8'), mtime: (await fs.stat(file)).mtimeMs };
      }),
    );
    const match = mails
      .filter((m) => new RegExp(`^To:.*${escapeRegExp(to)}`, 'mi').test(m.text))
      .sort((a, b) => b.mtime - a.mtime)[0];
    if (match) return match.text;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no mail to ${to}`);
}

const escapeRegExp = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The 6-digit code of a mail. */
export function codeIn(mail: string): string {
  const m = /\b(\d{6})\b/.exec(mail.split(/\r?\n\r?\n/).slice(1).join('\n'));
  if (!m) throw new Error(`no code in mail:\n${mail}`);
  return m[1];
}
