import { describe, expect, test } from 'vitest';
import { isVerified } from '../api/accounts';
import { loginFailureText } from './LoginScreen';
import { registrationFailureText } from './RegisterScreen';

const failure = (data?: unknown) => ({ response: data === undefined ? undefined : { status: 400, data } });

describe('login replies', () => {
  test.each([
    [true, true],
    [false, false],
    [undefined, false],
    ['true', false],
    [1, false],
  ])('verificado %j counts as verified: %s', (verificado, expected) => {
    expect(isVerified({ access: 'a', refresh: 'r', verificado })).toBe(expected);
  });

  const WRONG = 'No se encontró ninguna cuenta activa con las credenciales proporcionadas.';
  const GENERIC = 'Se produjo un error al hacer la solicitud.';
  test.each([
    [failure({ detail: 'No active account found with the given credentials' }), WRONG],
    [failure({ detail: 'No active account found with the given credentials.' }), GENERIC],
    [failure({ detail: 'no active account found with the given credentials' }), GENERIC],
    [failure('plain text'), GENERIC],
    [failure(), GENERIC],
  ])('failure %j shows the right toast', (error, text) => {
    expect(loginFailureText(error)).toBe(text);
  });
});

describe('registration failures', () => {
  test.each([
    [failure({ error: 'El nombre de usuario ya existe' }), 'El nombre de usuario ya existe'],
    [failure({ error: '' }), 'Se produjo un error al hacer la solicitud.'],
    [failure({ detail: 'x' }), 'Se produjo un error al hacer la solicitud.'],
    [failure(), 'Se produjo un error al hacer la solicitud.'],
  ])('%j shows %j', (error, text) => {
    expect(registrationFailureText(error)).toBe(text);
  });
});
