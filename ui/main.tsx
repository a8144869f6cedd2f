import { createRoot } from 'react-dom/client';
import './frame/styles.css';

createRoot(document.getElementById('root')!).render(<h1 className="text-3xl font-bold">TIZAVEL</h1>);
