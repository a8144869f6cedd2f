import { useState, type FormEvent } from 'react';
import { Link } from 'react-router-dom';
import toast from 'react-hot-toast';
import { AccountFormFrame, inputClass, labelClass, linkClass, submitClass } from './AccountFormFrame';
import { CapsLockHint, PasswordField } from './PasswordField';
import { PolicyAcceptanceScreen } from './PolicyAcceptanceScreen';
import { EmailCodeScreen } from './EmailCodeScreen';
import { GENERIC_FAILURE } from './LoginScreen';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { replyField, useWrite } from '../frame/useWrite';
import { registerUser } from '../api/accounts';

export const SENT_MAIL_MS = 10000;

export function registrationFailureText(error: unknown): string {
  const reason = replyField(error, 'error');
  return typeof reason === 'string' && reason !== '' ? reason : GENERIC_FAILURE;
}

const TEXT_FIELDS = [
  { name: 'email', label: 'Correo electronico', placeholder: 'Correo electronico' },
  { name: 'username', label: 'Nombre de usuario', placeholder: 'Usuario' },
  { name: 'nombre', label: 'Nombre', placeholder: 'Nombre' },
  { name: 'apellido', label: 'Apellido', placeholder: 'Apellido' },
] as const;

type Fields = Record<(typeof TEXT_FIELDS)[number]['name'] | 'password' | 'rePassword', string>;

/** Policy acceptance, then the form, then the e-mailed code. */
export function RegisterScreen() {
  const [accepted, setAccepted] = useState(false);
  const [fields, setFields] = useState<Fields>({ email: '', username: '', nombre: '', apellido: '', password: '', rePassword: '' });
  const [capsLock, setCapsLock] = useState(false);
  const [registered, setRegistered] = useState(false);
  const register = useWrite<Fields>({
    run: (f) => registerUser(f.email, f.username, f.nombre, f.apellido, f.password),
    success: (_r, f) => `Te enviamos un correo electronico a ${f.email}`,
    successMs: SENT_MAIL_MS,
    error: registrationFailureText,
    then: () => setRegistered(true),
  });

  if (!accepted) return <PolicyAcceptanceScreen onAccept={() => setAccepted(true)} />;
  if (register.isLoading) return <LoadingSpinner />;
  if (registered) return <EmailCodeScreen email={fields.email} />;

  const set = (name: keyof Fields) => (value: string) => setFields((f) => ({ ...f, [name]: value }));
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (fields.password !== fields.rePassword) {
      toast.error('Las contraseñas deben coincidir');
      return;
    }
    register.mutate(fields);
  };
  return (
    <AccountFormFrame>
      <h1 className="text-xl font-bold leading-tight tracking-tight text-gray-900 md:text-2xl dark:text-white">Crear una cuenta</h1>
      <form className="space-y-4" onSubmit={submit}>
        {TEXT_FIELDS.map((f) => (
          <div key={f.name}>
            <label htmlFor={f.name} className={labelClass}>
              {f.label}
            </label>
            <input
              type="text"
              name={f.name}
              id={f.name}
              required
              placeholder={f.placeholder}
              className={inputClass}
              value={fields[f.name]}
              onChange={(e) => set(f.name)(e.target.value)}
            />
          </div>
        ))}
        <PasswordField label="Contraseña" name="password" value={fields.password} onChange={set('password')} onCapsLock={setCapsLock} />
        <PasswordField
          label="Confirmar Contraseña"
          name="rePassword"
          value={fields.rePassword}
          onChange={set('rePassword')}
          onCapsLock={setCapsLock}
        />
        <CapsLockHint on={capsLock} />
        <button type="submit" className={submitClass}>
          Crear cuenta
        </button>
        <p className="text-sm font-light text-gray-500 dark:text-gray-400">
          ¿Tienes una cuenta?{' '}
          <Link to="/login" className={linkClass}>
            Iniciar sesión
          </Link>
        </p>
      </form>
    </AccountFormFrame>
  );
}
