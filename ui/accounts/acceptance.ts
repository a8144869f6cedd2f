import type { Policy } from '../api/policies';

export type AcceptanceMap = Record<number, boolean>;

/** One unticked entry per item of every section. */
export function freshAcceptance(policies: Policy[] | undefined): AcceptanceMap {
  const map: AcceptanceMap = {};
  for (const policy of policies ?? []) for (const item of policy.items ?? []) map[item.id] = false;
  return map;
}

/** Every entry ticked; an empty map counts as all ticked. */
export const allAccepted = (map: AcceptanceMap): boolean => Object.values(map).every(Boolean);
