import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { UserSearchBox, searchBoxFor } from './SearchBoxes';
import { useUserSearchStore } from './searchStores';

describe('search box by path', () => {
  test.each([
    ['/home', 'course'],
    ['/solo/3/1', 'episode'],
    ['/admin/users', 'user'],
    ['/admin/cursos/', 'course'],
    ['/admin/videos/4', 'episode'],
    ['/reviews/1', null],
    ['/admin/reviews/1', null],
    ['/no_verificado', null],
  ])('%s → %s', (path, box) => {
    expect(searchBoxFor(path)).toBe(box);
  });
});

describe('UserSearchBox', () => {
  afterEach(() => vi.useRealTimers());

  test('writes every value 700 ms after it was typed (a delay, not a debounce)', () => {
    vi.useFakeTimers();
    useUserSearchStore.setState({ searchTerm: 'before' });
    const writes: string[] = [];
    const stop = useUserSearchStore.subscribe((s) => writes.push(s.searchTerm));
    render(<UserSearchBox />);
    const input = screen.getByPlaceholderText('Buscar usuario');

    act(() => vi.advanceTimersByTime(100));
    fireEvent.change(input, { target: { value: 'a' } });
    act(() => vi.advanceTimersByTime(300));
    fireEvent.change(input, { target: { value: 'an' } });
    act(() => vi.advanceTimersByTime(299));
    expect(writes).toEqual([]);
    act(() => vi.advanceTimersByTime(1)); // 700 ms after mount: the empty start value
    expect(writes).toEqual(['']);
    act(() => vi.advanceTimersByTime(100)); // 700 ms after "a"
    expect(writes).toEqual(['', 'a']);
    act(() => vi.advanceTimersByTime(300)); // 700 ms after "an"
    expect(writes).toEqual(['', 'a', 'an']);
    stop();
  });
});
