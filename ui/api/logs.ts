import { authClient } from '../frame/session/clients';
import { idSegment } from './paths';

/** One entry of an account's activity log. */
export interface ActivityLogEntry {
  id: number;
  /** A date-time text the standard date parser accepts (ISO 8601 with a zone). */
  date: string;
  /** The server's sentence in Spanish, e.g. "El usuario inicio sesión en la PC". */
  data: string;
}

export const logKeys = {
  entries: (userId: number) => ['log', userId] as const,
};

export async function getUserLog(userId: number): Promise<ActivityLogEntry[]> {
  const { data } = await authClient.get<ActivityLogEntry[]>(`/users/log/${idSegment(userId)}/`);
  return data;
}
