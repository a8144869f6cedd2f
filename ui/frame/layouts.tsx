import { Navigate, Outlet } from 'react-router-dom';
import { ToastHost } from './ToastHost';
import { currentAccessToken, useSessionStore } from './session/sessionStore';
import { tryDecodeToken } from './session/token';

export function PublicLayout() {
  return (
    <>
      <ToastHost />
      <div className="min-h-screen overflow-hidden bg-slate-50 dark:bg-gray-900">
        <Outlet />
      </div>
    </>
  );
}

/** Signed-in routes; subscribes to isAuth, so signing out redirects at once. */
export function StudentLayout() {
  const isAuth = useSessionStore((s) => s.isAuth);
  return isAuth ? <Outlet /> : <Navigate to="/login" replace />;
}

/**
 * Staff routes. Reads the token once per render (a stored change counts at the
 * next navigation); without a decodable token the user counts as signed out.
 */
export function AdminLayout() {
  const claims = tryDecodeToken(currentAccessToken());
  if (!claims) return <Navigate to="/login" replace />;
  return claims.is_staff ? <Outlet /> : <Navigate to="/home" replace />;
}
