import { useState, type FormEvent, type ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';
import toast from 'react-hot-toast';
import { AccountFormFrame, inputClass, submitClass } from './AccountFormFrame';
import { CapsLockHint, PasswordField } from './PasswordField';
import { SENT_MAIL_MS } from './RegisterScreen';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { useSessionStore } from '../frame/session/sessionStore';
import { replyField, useWrite } from '../frame/useWrite';
import { recoverPassword, updatePassword, usersKey, verifyRecoveryCode, type TokenPair } from '../api/accounts';

function Step({ heading, text, children }: { heading?: string; text?: ReactNode; children: ReactNode }) {
  return (
    <AccountFormFrame>
      {heading ? <h1 className="text-xl font-bold leading-tight text-gray-900 md:text-2xl dark:text-white">{heading}</h1> : null}
      {text ? <p className="text-sm text-gray-600 dark:text-gray-300">{text}</p> : null}
      {children}
    </AccountFormFrame>
  );
}

/** What the code step shows when the server gave no reason (it could not be reached). */
export function recoveryCodeFailureText(error: unknown): string {
  const status = replyField(error, 'status');
  return typeof status === 'string' && status !== '' ? status : 'Se produjo un error al hacer la solicitud.';
}

/** Step one: the account's address; then the code; then the new password. */
export function RecoverAccountScreen() {
  const [email, setEmail] = useState('');
  const [sent, setSent] = useState(false);
  const send = useWrite<string>({
    run: recoverPassword,
    invalidates: [usersKey],
    success: (_r, to) => `Te enviamos un correo a ${to} con tu nombre de usuario y un código para que recuperes tu contraseña.`,
    successMs: SENT_MAIL_MS,
    error: 'No pudimos enviar el correo de recuperación.',
    then: () => setSent(true),
  });
  if (send.isLoading) return <LoadingSpinner />;
  if (sent) return <RecoveryCodeScreen email={email} />;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    send.mutate(email);
  };
  return (
    <Step heading="Recuperar cuenta" text="Por favor, proporciona la dirección de correo electrónico asociada a tu cuenta.">
      <form className="space-y-4" onSubmit={submit}>
        <input type="email" required placeholder="Correo Electrónico" className={inputClass} value={email} onChange={(e) => setEmail(e.target.value)} />
        <button type="submit" className={submitClass}>
          Recuperar
        </button>
      </form>
    </Step>
  );
}

function RecoveryCodeScreen({ email }: { email: string }) {
  const [code, setCode] = useState('');
  const [accepted, setAccepted] = useState(false);
  const check = useWrite<string, TokenPair>({
    run: (typed) => verifyRecoveryCode(email, typed),
    invalidates: [usersKey],
    success: 'El codigo coincide, ingresa tu nueva contraseña',
    error: recoveryCodeFailureText,
    then: (pair) => {
      useSessionStore.getState().setToken(pair.access, pair.refresh);
      setAccepted(true);
    },
  });
  if (check.isLoading) return <LoadingSpinner />;
  if (accepted) return <NewPasswordScreen />;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    check.mutate(code);
  };
  return (
    <Step heading="Recuperar Contraseña" text={`Por favor, ingresa el codigo que te enviamos a ${email}`}>
      <form className="space-y-4" onSubmit={submit}>
        <input type="text" required placeholder="Codigo" className={inputClass} value={code} onChange={(e) => setCode(e.target.value)} />
        <button type="submit" className={submitClass}>
          Recuperar
        </button>
      </form>
    </Step>
  );
}

function NewPasswordScreen() {
  const navigate = useNavigate();
  const [password, setPassword] = useState('');
  const [rePassword, setRePassword] = useState('');
  const [capsLock, setCapsLock] = useState(false);
  const update = useWrite<string>({
    run: updatePassword,
    invalidates: [usersKey],
    success: 'Contraseña actualizada, inicia session.',
    error: 'Hubo un error al mandar la peticion.',
    then: () => navigate('/login'),
  });
  if (update.isLoading) return <LoadingSpinner />;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (password !== rePassword) {
      toast.error('Las contraseñas deben coincidir.');
      return;
    }
    update.mutate(password);
  };
  return (
    <Step>
      <form className="space-y-4" onSubmit={submit}>
        <PasswordField label="Contraseña" name="password" value={password} onChange={setPassword} onCapsLock={setCapsLock} />
        <PasswordField label="Confirmar Contraseña" name="rePassword" value={rePassword} onChange={setRePassword} onCapsLock={setCapsLock} />
        <CapsLockHint on={capsLock} />
        <button type="submit" className={submitClass}>
          Actualizar contraseña
        </button>
      </form>
    </Step>
  );
}
