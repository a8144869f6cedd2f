import { afterAll, beforeAll, expect, test } from 'vitest';
import fs from 'node:fs/promises';
import path from 'node:path';
import { jwtVerify, decodeProtectedHeader } from 'jose';
import { startPlatform, type Platform } from './support/platform';

// The server's tokens checked by an independent implementation.
let platform: Platform;
beforeAll(async () => {
  platform = await startPlatform();
});
afterAll(async () => {
  await platform?.stop();
});

test('access and refresh tokens are HS256 tokens that verify with the server key', async () => {
  const key = new TextEncoder().encode((await fs.readFile(path.join(platform.dataDir, 'token.key'), 'utf8')).split('\n')[0]);
  const pair = await platform.login('admin');
  expect(decodeProtectedHeader(pair.access)).toMatchObject({ alg: 'HS256', typ: 'JWT' });

  const { payload } = await jwtVerify(pair.access, key, { algorithms: ['HS256'] });
  expect(payload).toMatchObject({ username: 'admin', is_staff: true, token_type: 'access' });
  expect(typeof payload.user_id).toBe('number');
  expect(payload.exp! - payload.iat!).toBe(900);
  expect(typeof payload.jti).toBe('string');

  const refresh = await jwtVerify(pair.refresh, key, { algorithms: ['HS256'] });
  expect(refresh.payload).toMatchObject({ token_type: 'refresh', user_id: payload.user_id });

  // Any change to the payload breaks the signature.
  const [head, body, sig] = pair.access.split('.');
  const forged = JSON.parse(Buffer.from(body, 'base64url').toString());
  forged.is_staff = true;
  forged.username = 'otro';
  const tampered = `${head}.${Buffer.from(JSON.stringify(forged)).toString('base64url')}.${sig}`;
  await expect(jwtVerify(tampered, key, { algorithms: ['HS256'] })).rejects.toThrow();
  const res = await fetch(`${platform.origin}/users/users/`, { headers: { Authorization: `Bearer ${tampered}` } });
  expect(res.status).toBe(401);
});
