// One loader for the console's lists and reports: loads at first display and
// whenever `load` changes (callers make it with useCallback over what the
// request depends on). A reply that comes after a newer load started, or
// after the panel was left, is dropped.
import { useEffect, useState } from 'react';
import { apiErrorMessage } from '@/shared/api';

export interface AdminLoad<T> {
  data: T | null;
  loading: boolean;
  error: string | null;
}

export function useAdminLoad<T>(load: () => Promise<T>, failure: string) {
  const [data, setData] = useState<T | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    setLoading(true);
    setError(null);
    load()
      .then((reply) => live && setData(reply))
      .catch((e: unknown) => {
        if (!live) return;
        setData(null);
        setError(apiErrorMessage(e, failure));
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [load, failure]);
  return { data, setData, loading, error };
}
