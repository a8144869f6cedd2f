import { describe, expect, test } from 'vitest';
import { searchUsersPath } from '../../api/users';
import { toggledCourse } from './filterStores';
import { monthLayout, storedDate, isoDate } from './monthLayout';
import { holdsCourse } from './UserCoursesDialog';
import { userRows } from './userRows';

const base = { query: '', desde: '', hasta: '', courseIds: [] as number[] };

describe('searchUsers address', () => {
  test.each([
    ['all filters empty', base, '/users/super_search_users/?query=&desde=&hasta=&pk='],
    ['a term with "&" and "#"', { ...base, query: 'a&b#c' }, '/users/super_search_users/?query=a%26b%23c&desde=&hasta=&pk='],
    ['a term with blanks and accents', { ...base, query: 'José M' }, '/users/super_search_users/?query=Jos%C3%A9%20M&desde=&hasta=&pk='],
    ['only "desde"', { ...base, desde: '01-10-2023' }, '/users/super_search_users/?query=&desde=01-10-2023&hasta=&pk='],
    ['only "hasta"', { ...base, hasta: '31-10-2023' }, '/users/super_search_users/?query=&desde=&hasta=31-10-2023&pk='],
    ['courses 4, 9, 12', { ...base, courseIds: [4, 9, 12] }, '/users/super_search_users/?query=&desde=&hasta=&pk=4,9,12'],
    ['courses 4, 12', { ...base, courseIds: [4, 12] }, '/users/super_search_users/?query=&desde=&hasta=&pk=4,12'],
  ])('%s', (_what, filters, address) => {
    expect(searchUsersPath(filters)).toBe(address);
  });

  test('ticking 4, 9, 12 and then unticking 9 gives 4,12', () => {
    let ids: number[] = [];
    for (const id of [4, 9, 12]) ids = toggledCourse(ids, id);
    expect(ids.join(',')).toBe('4,9,12');
    expect(toggledCourse(ids, 9).join(',')).toBe('4,12');
  });
});

describe('MonthCalendar layout', () => {
  test.each([
    // month shown, heading, column of day 1 (0 = Sunday), days
    [new Date(2023, 9, 17), 'octubre 2023', 0, 31],
    [new Date(2024, 1, 1), 'febrero 2024', 4, 29],
    [new Date(2023, 1, 28), 'febrero 2023', 3, 28],
    [new Date(2026, 11, 16), 'diciembre 2026', 2, 31],
    [new Date(2025, 5, 30), 'junio 2025', 0, 30],
    [new Date(2024, 8, 3), 'septiembre 2024', 0, 30],
  ])('%s: %s, first day in column %i, %i days', (day, heading, column, length) => {
    const layout = monthLayout(day);
    expect(layout.heading).toBe(heading);
    expect(layout.firstColumn).toBe(column);
    expect(layout.days).toHaveLength(length);
    expect(layout.days[0].getDate()).toBe(1);
  });

  test('a chosen day is stored dd-MM-yyyy and carries its ISO value', () => {
    expect(storedDate(new Date(2023, 0, 5))).toBe('05-01-2023');
    expect(isoDate(new Date(2023, 0, 5))).toBe('2023-01-05');
  });
});

describe('user rows', () => {
  const ana = { id: 1, username: 'ana', email: 'a@x', nombre: 'A', apellido: 'B', is_active: true, email_verificado: true };
  const leo = { ...ana, id: 2, username: 'leo' };
  test.each([
    ['no filtered reply yet: short rows of the plain list', undefined, 'short', [1, 2]],
    ['a filtered reply with accounts: its full rows', { users: [leo] }, 'full', [2]],
    ['a filtered reply without accounts: no rows', { users: [] }, 'full', []],
  ])('%s', (_what, filtered, kind, ids) => {
    const rows = userRows(filtered, [ana, leo]);
    expect(rows.kind).toBe(kind);
    expect(rows.users.map((u) => u.id)).toEqual(ids);
  });

  test.each([
    [[3, 7], 7, true],
    [['7'], 7, true],
    [['17'], 7, false],
    [undefined, 7, false],
  ])('mat %j holds course %i: %s', (mat, course, held) => {
    expect(holdsCourse({ mat }, course)).toBe(held);
  });
});
