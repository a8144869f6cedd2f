import { describe, expect, test } from 'vitest';
import { dottedVersion, isUpdateDue } from './version';

describe('version gate', () => {
  test.each([
    [{ version: 330 }, false, '3.3.0'],
    [{ version: 331 }, true, '3.3.1'],
    [{ version: 1000 }, true, '1.0.0.0'],
    [{ version: '331' }, true, '3.3.1'],
    [{ version: '3.3.1' }, false, ''],
    [{}, false, ''],
    [null, false, ''],
    [{ version: '' }, false, ''],
  ])('reply %j: update due %s, shown as %j', (reply, due, dotted) => {
    expect(isUpdateDue(reply)).toBe(due);
    expect(dottedVersion(reply)).toBe(dotted);
  });
});
