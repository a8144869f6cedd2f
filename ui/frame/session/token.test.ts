import { describe, expect, test } from 'vitest';
import { decodeToken, InvalidTokenError } from './token';
import { makeToken } from '../../testing/tokens';

describe('decodeToken', () => {
  test('reads the claims of the payload, UTF-8 and base64url alphabet included', () => {
    const token = makeToken({ exp: 1700000000, user_id: 5, username: 'Ñandú~?>', is_staff: true });
    expect(decodeToken(token)).toMatchObject({ exp: 1700000000, user_id: 5, username: 'Ñandú~?>', is_staff: true });
  });

  test.each([
    ['an empty token (signed out)', ''],
    ['a non-string', undefined],
    ['a token without a second part', 'abc'],
    ['a second part that is not Base64', 'a.%%%%.c'],
    ['a second part that is not JSON', `a.${Buffer.from('not json').toString('base64')}.c`],
  ])('fails with an invalid-token error for %s', (_what, token) => {
    expect(() => decodeToken(token)).toThrow(InvalidTokenError);
  });
});
