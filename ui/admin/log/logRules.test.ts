import { describe, expect, test } from 'vitest';
import type { ActivityLogEntry } from '../../api/logs';
import { activityLogRoute, addressWithoutToken, printAddress } from './logAddresses';
import { entriesToPrint, entryDate, entryTone, listedEntries, type Category } from './logRules';
import { categoriesApplied, categoriesReset, initialSelection, logRead, printSelection, rowToggled, type Selection } from './selection';

const entry = (id: number, data: string): ActivityLogEntry => ({ id, date: '2023-10-05T21:03:04Z', data });
const LOG = [
  entry(1, 'El usuario inicio sesión en la PC'),
  entry(2, 'El usuario ana vio el video Intro'),
  entry(3, 'El usuario cerro sesión'),
  entry(4, 'El usuario solicitó actualizar su contraseña'),
  entry(12, 'El usuario otro vio el video Intro'),
  entry(34, 'El usuario actualizó su contraseña'),
];
const cats = (...labels: Category[]) => new Set<Category>(labels);

describe('entry colour', () => {
  test.each([
    ['El usuario inicio sesión en la PC', 'signIn'],
    ['El usuario inicio sesión desde otro lugar', 'signIn'],
    ['El usuario ana vio el video Intro', 'watched'],
    ['El usuario otro vio el video Intro', 'other'],
    ['El usuario cerro sesión', 'signOut'],
    ['El usuario actualizó su contraseña', 'other'],
    ['Se vio el video', 'other'],
  ])('%s → %s (account ana)', (data, tone) => {
    expect(entryTone(data, 'ana')).toBe(tone);
  });
});

describe('listed entries', () => {
  test.each([
    ['no category ticked: all', cats(), [1, 2, 3, 4, 12, 34]],
    ['"vio el video" anywhere in the text', cats('El usuario vio el video'), [2, 12]],
    ['two categories', cats('El usuario cerro sesión', 'El usuario inicio sesión en la PC'), [1, 3]],
  ])('%s', (_what, ticked, ids) => {
    expect(listedEntries(LOG, ticked).map((e) => e.id)).toEqual(ids);
  });

  test('a category that matches nothing lists every entry', () => {
    expect(listedEntries([entry(1, 'El usuario cerro sesión')], cats('El usuario vio el video')).map((e) => e.id)).toEqual([1]);
  });
});

describe('print selection by mode', () => {
  type Step = (s: Selection) => Selection;
  const read: Step = (s) => logRead(s, LOG, cats('El usuario cerro sesión'));
  const tick = (id: number): Step => (s) => rowToggled(s, id);
  const apply = (...labels: Category[]): Step => (s) => categoriesApplied(s, LOG, cats(...labels));

  test.each<[string, Step[], string, number[]]>([
    ['opened: All, every id once the log has loaded', [read], 'all', [1, 2, 3, 4, 12, 34]],
    ['ticking two rows', [read, tick(3), tick(12)], 'ticked', [3, 12]],
    ['ticking two rows and unticking one', [read, tick(3), tick(12), tick(3)], 'ticked', [12]],
    ['the magnifier: the matches of the ticked categories', [read, apply('El usuario vio el video')], 'category', [2, 12]],
    ['the magnifier again with other categories replaces the list', [read, apply('El usuario vio el video'), apply('El usuario cerro sesión')], 'category', [3]],
    ['a row box after the magnifier starts a fresh ticked list', [read, tick(1), apply('El usuario vio el video'), tick(4)], 'ticked', [4]],
    ['a new read in Category mode takes the matches again', [read, apply('El usuario vio el video'), read], 'category', [3]],
    ['a new read in Ticked mode changes nothing', [read, tick(4), read], 'ticked', [4]],
    ['the reset empties the category list', [read, apply('El usuario vio el video'), categoriesReset], 'category', []],
  ])('%s', (_what, steps, mode, ids) => {
    const s = steps.reduce((acc, step) => step(acc), initialSelection);
    expect(s.mode).toBe(mode);
    expect(printSelection(s)).toEqual(ids);
  });

  test('entering Category unticks every row', () => {
    const s = apply('El usuario vio el video')(tick(3)(read(initialSelection)));
    expect(s.ticked).toEqual([]);
    expect(s.all).toEqual([]);
  });
});

describe('addresses', () => {
  test('the eye of account 17, ana, leads to its log', () => {
    expect(activityLogRoute(17, 'ana')).toBe('/admin/log/17/no/token/ana/0');
  });

  test.each([
    ['http://127.0.0.1:1420/', 17, 'a.b.c', 'ana', [12, 34], 'http://127.0.0.1:1420/#/admin/log/17/si/a.b.c/ana/12,34/'],
    ['http://127.0.0.1:1420/', 5, 'x.y.z', 'leo', [7], 'http://127.0.0.1:1420/#/admin/log/5/si/x.y.z/leo/7/'],
    ['http://127.0.0.1:1420/', 5, 'x.y.z', 'leo', [], 'http://127.0.0.1:1420/#/admin/log/5/si/x.y.z/leo//'],
  ])('print address at %s for account %i', (base, id, token, u, ids, address) => {
    expect(printAddress(base, id, token, u, ids)).toBe(address);
  });

  test.each([
    ['http://127.0.0.1:1420/#/admin/log/17/si/a.b.c/ana/12,34/', 'http://127.0.0.1:1420/#/admin/log/17/si/token/ana/12,34/'],
    ['http://127.0.0.1:1420/#/admin/log/17/no/token/ana/0', 'http://127.0.0.1:1420/#/admin/log/17/no/token/ana/0'],
    ['http://127.0.0.1:1420/#/home', 'http://127.0.0.1:1420/#/home'],
    ['http://127.0.0.1:1420/', 'http://127.0.0.1:1420/'],
  ])('%s without its token', (href, clean) => {
    expect(addressWithoutToken(href)).toBe(clean);
  });
});

describe('print view entries and dates', () => {
  test('ids 12,34 print entries 12 and 34, not 1, 2, 3 or 4', () => {
    expect(entriesToPrint(LOG, '12,34').map((e) => e.id)).toEqual([12, 34]);
  });

  test('dates are day/month/year, 24-hour time, in local time', () => {
    const local = new Date(2023, 9, 5, 21, 3, 4);
    expect(entryDate(local.toISOString())).toBe('05/10/2023, 21:03:04');
    expect(entryDate(new Date(2023, 0, 1, 0, 0, 9).toISOString())).toBe('01/01/2023, 00:00:09');
  });
});
