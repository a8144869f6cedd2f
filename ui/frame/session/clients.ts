import axios, { AxiosHeaders, type InternalAxiosRequestConfig } from 'axios';
import { config } from '../../config';
import { currentAccessToken, currentRefreshToken, endSession, replaceTokens } from './sessionStore';
import { decodeToken } from './token';
import { forcedLogout, refreshTokens } from '../../api/session';

/** Renew when the access token has less than this much time left. */
export const RENEWAL_MARGIN_MS = 300_000;

// Axios joins baseURL and a request path with exactly one "/", so
// "users/logout/" and "/users/logout/" reach the same address.
export const publicClient = axios.create({ baseURL: config.apiOrigin, withCredentials: false });
export const authClient = axios.create({ baseURL: config.apiOrigin, withCredentials: true });

/** Loads the interface anew at the login route (drops every in-memory state). */
export const navigation = {
  reloadAtLogin(): void {
    window.location.hash = '#/login';
    window.location.reload();
  },
};

export function needsRenewal(expSeconds: number, now: number = Date.now()): boolean {
  return expSeconds * 1000 - now < RENEWAL_MARGIN_MS;
}

async function renewSession(): Promise<void> {
  try {
    const pair = await refreshTokens(currentRefreshToken());
    replaceTokens(pair.access, pair.refresh);
  } catch {
    // When forcedLogout itself fails the error propagates: the request is not
    // sent and the session stays for the next attempt.
    await forcedLogout();
    endSession();
    navigation.reloadAtLogin();
  }
}

/**
 * Runs before every authClient request: the bearer header replaces every
 * other header, an undecodable token fails the request before it is sent,
 * and a token within its last five minutes is renewed first. The request
 * itself still carries the token read at its start.
 */
export async function authRequestHook(request: InternalAxiosRequestConfig): Promise<InternalAxiosRequestConfig> {
  const access = currentAccessToken();
  request.headers = new AxiosHeaders({ Authorization: `Bearer ${access}` });
  const claims = decodeToken(access);
  if (needsRenewal(claims.exp)) await renewSession();
  return request;
}

authClient.interceptors.request.use(authRequestHook);
