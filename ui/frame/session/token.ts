import { jwtDecode, InvalidTokenError } from 'jwt-decode';

/** The access-token claims the interface reads. */
export interface TokenClaims {
  exp: number;
  user_id: number;
  username: string;
  is_staff: boolean;
}

/**
 * Decodes the payload of an access token without verifying it. Throws
 * InvalidTokenError for a missing, empty or malformed token.
 */
export function decodeToken(token: unknown): TokenClaims {
  if (typeof token !== 'string') throw new InvalidTokenError('Invalid token specified: must be a string');
  return jwtDecode<TokenClaims>(token);
}

/** The claims, or null when no decodable token is stored. */
export function tryDecodeToken(token: unknown): TokenClaims | null {
  try {
    return decodeToken(token);
  } catch {
    return null;
  }
}

export { InvalidTokenError };
