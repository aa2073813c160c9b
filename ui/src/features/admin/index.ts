// The admin console, shown in its popout.
export { AdminPopout } from './components/AdminPopout';
