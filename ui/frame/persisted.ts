import { createJSONStorage, type PersistOptions } from 'zustand/middleware';

// Both persisted stores keep {state, version: 0} under their key and are read
// synchronously at start, before the first render. A stored value of another
// version is refused (the persist middleware reports it on the console and the
// initial values stay).
export function persistedIn<S, P>(
  key: string,
  partialize: (state: S) => P,
): PersistOptions<S, P> {
  return {
    name: key,
    version: 0,
    storage: createJSONStorage(() => localStorage),
    partialize,
  };
}
