import { authClient, publicClient } from '../frame/session/clients';

export interface TokenPair {
  access: string;
  refresh: string;
}

export async function refreshTokens(refresh: string): Promise<TokenPair> {
  const { data } = await publicClient.post<TokenPair>('/users/refresh/', { refresh });
  return data;
}

/** Sent only when a renewal failed; the reply is ignored. */
export async function forcedLogout(): Promise<void> {
  await publicClient.post('/users/logout/');
}

/** Ends the bearer's session on the server. */
export async function logoutUser(): Promise<void> {
  await authClient.put('users/logout/');
}
