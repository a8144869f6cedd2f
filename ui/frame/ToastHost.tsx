import { Toaster } from 'react-hot-toast';

/** The single toast container: top centre, library defaults (success 2 s, error 4 s). */
export function ToastHost() {
  return <Toaster />;
}
