import { useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { AccountFormFrame, inputClass, labelClass, linkClass, submitClass } from './AccountFormFrame';
import { CapsLockHint, PasswordField } from './PasswordField';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { useSessionStore } from '../frame/session/sessionStore';
import { useWrite, replyField } from '../frame/useWrite';
import { isVerified, loginUser, NO_ACTIVE_ACCOUNT, type LoginReply } from '../api/accounts';

export const GENERIC_FAILURE = 'Se produjo un error al hacer la solicitud.';

export function loginFailureText(error: unknown): string {
  return replyField(error, 'detail') === NO_ACTIVE_ACCOUNT
    ? 'No se encontró ninguna cuenta activa con las credenciales proporcionadas.'
    : GENERIC_FAILURE;
}

export function LoginScreen() {
  const navigate = useNavigate();
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [capsLock, setCapsLock] = useState(false);
  const signIn = useWrite<{ username: string; password: string }, LoginReply>({
    run: ({ username, password }) => loginUser(username, password),
    error: loginFailureText,
    then: (reply) => {
      useSessionStore.getState().setToken(reply.access, reply.refresh);
      navigate(isVerified(reply) ? '/home' : '/no_verificado');
    },
  });

  if (signIn.isLoading) return <LoadingSpinner />;

  const submit = (e: FormEvent) => {
    e.preventDefault();
    signIn.mutate({ username, password });
  };
  return (
    <AccountFormFrame>
      <h1 className="text-xl font-bold leading-tight tracking-tight text-gray-900 md:text-2xl dark:text-white">
        Iniciar sesión
      </h1>
      <form className="space-y-4 md:space-y-6" onSubmit={submit}>
        <div>
          <label htmlFor="username" className={labelClass}>
            Nombre de usuario
          </label>
          <input
            type="text"
            name="username"
            id="username"
            required
            placeholder="Usuario"
            className={inputClass}
            value={username}
            onChange={(e) => setUsername(e.target.value)}
          />
        </div>
        <PasswordField label="Contraseña" name="password" value={password} onChange={setPassword} onCapsLock={setCapsLock} />
        <CapsLockHint on={capsLock} />
        <button type="submit" className={submitClass}>
          Iniciar sesión
        </button>
        <p className="text-sm font-light text-gray-500 dark:text-gray-400">
          ¿No tienes una cuenta?{' '}
          <Link to="/register" className={linkClass}>
            Crear cuenta
          </Link>
        </p>
        <p className="text-sm font-light text-gray-500 dark:text-gray-400">
          ¿Olvidaste tu contraseña?{' '}
          <Link to="/rest/password" className={linkClass}>
            Recupérala aquí
          </Link>
        </p>
        <p className="text-sm font-light text-gray-500 dark:text-gray-400">
          Políticas de privacidad{' '}
          <Link to="/politicas/aceptadas" className={linkClass}>
            Ver más
          </Link>
        </p>
      </form>
    </AccountFormFrame>
  );
}
