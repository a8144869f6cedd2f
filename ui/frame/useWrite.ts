import { useMutation, useQueryClient, type QueryKey } from '@tanstack/react-query';
import toast from 'react-hot-toast';


export interface WriteSpec<TArgs, TResult> {
  /** The API operation. */
  run: (args: TArgs) => Promise<TResult>;
  /** Keys invalidated, by prefix, after a success. */
  invalidates?: QueryKey[];
  /** Success toast (none when absent) and its duration (library default when absent). */
  success?: string | ((result: TResult, args: TArgs) => string);
  successMs?: number;
  /** Error toast (none when absent). */
  error?: string | ((error: unknown) => string);
  /** What the screen does after the invalidations and the toast. */
  then?: (result: TResult, args: TArgs) => void;
  /** What the screen does after a failure's toast. */
  otherwise?: (error: unknown) => void;
}

/**
 * A write as data: the operation, what it invalidates and its two toasts.
 * Every screen's mutations go through here so the rule lives in one place.
 */
export function useWrite<TArgs = void, TResult = unknown>(spec: WriteSpec<TArgs, TResult>) {
  const queryClient = useQueryClient();
  return useMutation<TResult, unknown, TArgs>(spec.run, {
    onSuccess: (result, args) => {
      for (const key of spec.invalidates ?? []) void queryClient.invalidateQueries(key);
      if (spec.success !== undefined) {
        const text = typeof spec.success === 'function' ? spec.success(result, args) : spec.success;
        toast.success(text, spec.successMs ? { duration: spec.successMs } : undefined);
      }
      spec.then?.(result, args);
    },
    onError: (error) => {
      if (spec.error !== undefined) toast.error(typeof spec.error === 'function' ? spec.error(error) : spec.error);
      spec.otherwise?.(error);
    },
  });
}

/** A member of a failure's reply body, when the server answered with one. */
export function replyField(error: unknown, field: string): unknown {
  const data = (error as { response?: { data?: unknown } } | null)?.response?.data;
  return data && typeof data === 'object' ? (data as Record<string, unknown>)[field] : undefined;
}
