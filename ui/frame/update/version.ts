import { publicClient } from '../../frame/session/clients';
import { BUILT_IN_VERSION } from '../../config';

export interface VersionInfo {
  version?: unknown;
}

export async function getPublishedVersion(): Promise<VersionInfo> {
  const { data } = await publicClient.get<VersionInfo>('/users/get/update/1/');
  return data;
}

/** The published version as a number: a number, or a text of digits; anything else gives none. */
export function publishedNumber(reply: VersionInfo | null | undefined): number | null {
  const v = reply?.version;
  if (typeof v === 'number' && Number.isFinite(v)) return v;
  if (typeof v === 'string' && /^\d+$/.test(v)) return Number(v);
  return null;
}

export function isUpdateDue(reply: VersionInfo | null | undefined): boolean {
  const n = publishedNumber(reply);
  return n !== null && n > BUILT_IN_VERSION;
}

/** 331 → "3.3.1": the decimal digits joined by dots. */
export function dottedVersion(reply: VersionInfo | null | undefined): string {
  const n = publishedNumber(reply);
  return n === null ? '' : String(n).split('').join('.');
}
